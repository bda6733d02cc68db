// OtherScene.h: the "other" menu pushed over the music select screen: links to the
// product web site's pages and the social page, and the legacy account transfer
// (input panel, request, result panel). Main thread only.
#pragma once

#include "base/Layer.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Scene;
}

class OtherScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static OtherScene* create();
  bool init() override;

  // Looks the legacy user up (a stored id, or a typed id with its transfer code) and
  // shows the outcome: a message dialog, or the result panel with the results imported.
  void updateOldVersion(const std::string& userId, const std::string& code, bool checkCode);
  void startOldVersion();  // the legacy-data button; says first when the service is not configured
  void back();             // pops this screen
  void onBackKey();        // Escape: leaves a focused field, else closes a shown panel, else back()

  engine::Node* getLayout() const { return _layout; }
  engine::Node* getOldVersionPanel() const { return _oldVersion; }
  engine::Node* getTransitionPanel() const { return _transition; }

  // The product web site's address with a page path ("/faq/index.html"); "" keeps the top page.
  static std::string websitePage(const std::string& path);
  static std::string getWebsiteUrl();  // KORUMELI_WEBSITE_URL, else the build setting
  static std::string getSocialUrl();   // KORUMELI_SOCIAL_URL, else the build setting

  static constexpr const char* LAYOUT = "res/other/other.csb";
  static constexpr const char* OLD_DATA_BUTTON = "btnOldVersion";

 private:
  OtherScene() = default;
  void wireMenu();
  void wireTransfer();
  void showMessage(const std::string& message);

  engine::Node* _layout = nullptr;
  engine::Node* _oldVersion = nullptr;
  engine::Node* _transition = nullptr;
  std::map<std::string, std::function<void()>> _menu;
};
