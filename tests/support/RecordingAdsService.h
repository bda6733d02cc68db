// RecordingAdsService.h: an ads and analytics service for tests. Records every
// call in order ("analytics.setUserId", "interstitial.loadAd", ...), completes
// initialisations and loads through the main-thread queue like an SDK, and either
// fails loads with "no fill" or fills them; a shown interstitial covers the screen
// until the test dismisses it.
#pragma once

#include "platform/AdsService.h"

#include <string>
#include <vector>

namespace testing_support {

class RecordingInterstitial;

class RecordingAdsService : public AdsService {
 public:
  // fill: whether loads succeed.
  explicit RecordingAdsService(bool fill = false) : _fill(fill) {}

  const std::vector<std::string>& calls() const { return _calls; }
  bool fills() const { return _fill; }
  void record(const std::string& call) { _calls.push_back(call); }

  // Closes the interstitial that is showing (listener: HIDDEN). False when none is.
  bool dismissInterstitial();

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

 private:
  friend class RecordingInterstitial;
  bool _fill;
  std::vector<std::string> _calls;
  RecordingInterstitial* _showing = nullptr;
};

}  // namespace testing_support
