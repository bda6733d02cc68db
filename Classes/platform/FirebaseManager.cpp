// FirebaseManager.cpp: the start-up sequence of the ad and analytics service.
#include "platform/FirebaseManager.h"

#include "BuildSettings.h"
#include "platform/DesktopAdsService.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>

namespace {

// Holds the one shared manager and runs the service's start-up calls through the AdsService
// interface. The manager is made on first request, and so is its service unless one was installed.
// init then makes its calls in a fixed order on that single service, taking the user id and ad
// parent from NativeBridge. The static getters read the environment and need no instance.
FirebaseManager* gInstance = nullptr;

// A variable that is set but empty still wins over the build setting, so an empty
// KORUMELI_AD_APP_ID makes init skip the ads.
std::string setting(const char* environment, const char* buildDefault) {
  const char* value = std::getenv(environment);
  return value ? value : buildDefault;
}

void logStep(int step) { NativeBridgeAndroid::log("%s %d", "init", step); }

}  // namespace

FirebaseManager* FirebaseManager::getInstance() {
  if (!gInstance) gInstance = new FirebaseManager();
  return gInstance;
}

void FirebaseManager::releaseInstance() {
  // Also destroys the owned service, so references from getAdsService end here; a later
  // getInstance starts without a service.
  delete gInstance;
  gInstance = nullptr;
}

AdsService& FirebaseManager::getAdsService() {
  if (!_service) _service = std::make_unique<DesktopAdsService>();
  return *_service;
}

void FirebaseManager::setAdsService(std::unique_ptr<AdsService> service) { _service = std::move(service); }

void FirebaseManager::init(const std::string& adAppId) {
  AdsService& service = getAdsService();
  service.createApp(NativeBridge::getInstance()->getAdParent());
  logStep(1);
  service.initializeAnalytics();
  logStep(2);
  service.setMinimumSessionDuration(MINIMUM_SESSION_MS);
  logStep(3);
  service.setSessionTimeoutDuration(SESSION_TIMEOUT_MS);
  logStep(4);
  service.setUserProperty("language", getDeviceLanguage());
  logStep(5);
  service.setUserId(NativeBridge::getInstance()->getUserId());
  logStep(6);
  if (!adAppId.empty()) service.initializeAds(adAppId);
  // Logged even when the ads were skipped, so "init 7" does not show that they started.
  logStep(7);
}

std::string FirebaseManager::getAdAppId() { return setting("KORUMELI_AD_APP_ID", build_settings::AD_APP_ID); }

std::string FirebaseManager::getBannerAdUnitId() {
  return setting("KORUMELI_AD_BANNER_ID", build_settings::AD_BANNER_ID);
}

std::string FirebaseManager::getInterstitialAdUnitId() {
  return setting("KORUMELI_AD_INTERSTITIAL_ID", build_settings::AD_INTERSTITIAL_ID);
}

// The locale's language part: "ja_JP.UTF-8" -> "ja". "C" and "POSIX" name no language.
std::string FirebaseManager::getDeviceLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An unusable value moves on to the next variable: LC_ALL=C with LANG=ja_JP.UTF-8 gives "ja".
    if (!value || !*value) continue;
    std::string language(value, std::strcspn(value, "_.@"));
    const bool letters = std::all_of(language.begin(), language.end(),
                                     [](unsigned char c) { return std::isalpha(c) != 0; });
    // Three letters pass too: "fil_PH" gives "fil".
    if ((language.size() == 2 || language.size() == 3) && letters) {
      for (char& c : language) c = char(std::tolower(static_cast<unsigned char>(c)));
      return language;
    }
  }
  return "en";
}
