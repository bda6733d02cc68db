// DesktopAdsService.h: ads and analytics on a desktop. Nothing leaves the machine:
// analytics calls and events are logged only; every ad initialises, then fails to
// load with "no fill", so the screens carry on as if the ad had been closed.
// Results arrive through the main-thread queue, like an SDK's. Game thread only.
#pragma once

#include "platform/AdsService.h"

class DesktopAdsService : public AdsService {
 public:
  static constexpr const char* NO_FILL_MESSAGE = "no fill";

  void createApp(void* adParent) override;
  void initializeAnalytics() override;
  void setMinimumSessionDuration(int milliseconds) override;
  void setSessionTimeoutDuration(int milliseconds) override;
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setUserId(const std::string& id) override;
  void initializeAds(const std::string& adAppId) override;
  void logEvent(const std::string& name, const EventParameters& parameters) override;
  std::unique_ptr<AdBannerView> createBannerView() override;
  std::unique_ptr<AdInterstitial> createInterstitial() override;
};
