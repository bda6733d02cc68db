// FirebaseManager.h: starts the ad and analytics service once at launch and hands
// it to the screens. The service is DesktopAdsService unless a port or a test
// installs another before init. Game thread only.
#pragma once

#include "platform/AdsService.h"

#include <memory>
#include <string>

class FirebaseManager {
 public:
  static FirebaseManager* getInstance();
  static void releaseInstance();

  // Starts the service: app, analytics with its session settings, the device
  // language and the installation's user id, then the ads when adAppId is not
  // empty. Logs "init N" after each step.
  void init(const std::string& adAppId);

  AdsService& getAdsService();
  void setAdsService(std::unique_ptr<AdsService> service);

  // Ad identifiers: the environment variable of the same name, else the build
  // setting. Empty: no ads. Never logged.
  static std::string getAdAppId();           // KORUMELI_AD_APP_ID
  static std::string getBannerAdUnitId();    // KORUMELI_AD_BANNER_ID
  static std::string getInterstitialAdUnitId();  // KORUMELI_AD_INTERSTITIAL_ID

  // Two-letter language code of the user's locale ("ja", "en"); "en" when unknown.
  static std::string getDeviceLanguage();

  static constexpr int MINIMUM_SESSION_MS = 1000;
  static constexpr int SESSION_TIMEOUT_MS = 5000;

 private:
  std::unique_ptr<AdsService> _service;
};
