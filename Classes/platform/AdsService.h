// AdsService.h: the ad and analytics SDK as the game uses it. FirebaseManager
// starts it; the screens make banners and interstitials through it.
// Implementations: DesktopAdsService (no ads, analytics logged only) and, in the
// tests, a recording fake. Game thread only.
#pragma once

#include "platform/AdBannerView.h"
#include "platform/AdInterstitial.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AdsService {
 public:
  using EventParameters = std::vector<std::pair<std::string, std::string>>;

  virtual ~AdsService() = default;

  // Start-up, in the order FirebaseManager::init calls them.
  virtual void createApp(void* adParent) = 0;
  virtual void initializeAnalytics() = 0;
  virtual void setMinimumSessionDuration(int milliseconds) = 0;  // engagement before a visit counts
  virtual void setSessionTimeoutDuration(int milliseconds) = 0;  // inactivity that ends a visit
  virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void setUserId(const std::string& id) = 0;
  virtual void initializeAds(const std::string& adAppId) = 0;  // adAppId never logged

  virtual void logEvent(const std::string& name, const EventParameters& parameters = {}) = 0;

  virtual std::unique_ptr<AdBannerView> createBannerView() = 0;
  virtual std::unique_ptr<AdInterstitial> createInterstitial() = 0;
};
