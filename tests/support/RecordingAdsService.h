// RecordingAdsService.h: an ads and analytics service for tests. Records every
// call in order ("analytics.setUserId", "interstitial.loadAd", ...), completes
// initialisations and loads through the main-thread queue like an SDK, and either
// fails loads with "no fill" or fills them; a shown interstitial covers the screen
// until the test dismisses it. It can also answer the way a careless SDK might:
// with empty futures, or with completions and listener calls on a thread of its own.
#pragma once

#include "platform/AdsService.h"

#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class RecordingInterstitial;

class RecordingAdsService : public AdsService {
 public:
  enum class Answers {
    QUEUED,        // completed at the next drain of the main-thread queue
    EMPTY,         // every initialise and load returns an empty future
    EMPTY_LOAD,    // initialises as QUEUED; loads return an empty future
    OTHER_THREAD,  // completions and listener calls run on another thread (the main thread waits)
  };

  // fill: whether loads succeed.
  explicit RecordingAdsService(bool fill = false, Answers answers = Answers::QUEUED)
      : _fill(fill), _answers(answers), _mainThread(std::this_thread::get_id()) {}

  const std::vector<std::string>& calls() const { return _calls; }
  bool fills() const { return _fill; }
  Answers answers() const { return _answers; }
  // Every call into the service and its ads; a call off the thread that made the service is counted.
  void record(const std::string& call);
  int callsOffMainThread() const { return _offMainThread; }
  // Listener calls during which the listener's reference count changed: a screen that
  // retains itself there does so on the SDK's thread.
  int listenerCountChanges() const { return _listenerCountChanges; }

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
  Answers _answers;
  std::thread::id _mainThread;
  std::vector<std::string> _calls;
  int _offMainThread = 0;
  int _listenerCountChanges = 0;
  RecordingInterstitial* _showing = nullptr;
};

}  // namespace testing_support
