// SelectScene.h: the music select screen, the game's home screen: the layout, the
// detail panel, the list controller, the search field, the scene controller and the
// banner ad. Entered
// after the start-up sync and after every play; pushes the settings and other screens.
// Main thread only.
#pragma once

#include "base/Layer.h"
#include "platform/AdFuture.h"

#include <functional>
#include <memory>

namespace engine {
class Scene;
class Timeline;
}  // namespace engine
class AdBannerView;
class MusicInformation;
class MusicListController;
class MusicSearchField;
class SelectSceneController;

class SelectScene : public engine::Layer {
 public:
  static SelectScene* s_instance;  // the live select screen, set in init

  static engine::Scene* createScene();
  static SelectScene* create();
  ~SelectScene() override;
  bool init() override;
  void update(float dt) override;  // starts the banner once its initialisation completed

  // Takes the banner down and replaces this screen with the play.
  void onPlayButton();

  // The play screen to open (GameScene::createScene); the game connects it at start-up.
  using SceneFactory = std::function<engine::Scene*()>;
  static void setPlaySceneFactory(SceneFactory factory);

  engine::Node* getLayout() const { return _layout; }
  engine::Timeline* getTimeline() const { return _timeline; }
  MusicListController* getListController() const { return _listController; }
  MusicInformation* getInformation() const { return _information; }
  SelectSceneController* getController() const { return _controller; }
  MusicSearchField* getSearchField() const { return _searchField; }
  AdBannerView* getBanner() const { return _banner.get(); }

  static constexpr const char* LAYOUT = "res/select/selectMusic.csb";

 private:
  SelectScene() = default;
  void setupBanner();
  void hideBanner();
  void wireKeys();

  engine::Node* _layout = nullptr;
  engine::Timeline* _timeline = nullptr;
  MusicListController* _listController = nullptr;
  MusicInformation* _information = nullptr;
  SelectSceneController* _controller = nullptr;
  MusicSearchField* _searchField = nullptr;
  std::unique_ptr<AdBannerView> _banner;
  AdFuture _bannerInit;
  AdFuture _bannerLoad;
};
