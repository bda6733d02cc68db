// NativeBridgeDesktop.h: the host bridge on a desktop. Version texts come from the
// build, the user id is an installation id kept in the writable directory, sharing
// opens the service's web page, notifications are only logged. Game thread only.
#pragma once

#include "platform/INativeBridge.h"

#include <functional>
#include <string>

class NativeBridgeDesktop : public INativeBridge {
 public:
  using UrlOpenFunction = std::function<bool(const std::string& url)>;

  // openUrl: how a share page is opened (the engine's URL opener by default).
  explicit NativeBridgeDesktop(UrlOpenFunction openUrl = {});

  std::string getVersion() override;
  std::string getBuildCode() override;
  std::string getUserId() override;
  void excludeBackupFile(const std::string& path) override;
  __attribute__((format(printf, 2, 3))) void log(const char* format, ...) override;
  void cacheClear() override;
  void share(const std::string& service, const std::string& text, const std::string& imagePath) override;
  void addLocalNotification(long when, const std::string& message) override;
  void clearAllLocalNotification() override;
  void* getAdParent() override;
  void tweet(const std::string& text, const std::string& imagePath) override;

  // The web page that shares text on a service; "" for a service without one.
  static std::string shareUrl(const std::string& service, const std::string& text);

  static const char* const INSTALLATION_ID_FILE;  // in the engine's writable directory
  static constexpr size_t INSTALLATION_ID_LENGTH = 32;  // lowercase hex digits

 private:
  std::string loadOrCreateInstallationId();
  std::string keepImage(const std::string& imagePath);

  UrlOpenFunction _openUrl;
  std::string _userId;
};
