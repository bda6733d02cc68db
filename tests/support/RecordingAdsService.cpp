// RecordingAdsService.cpp: the recording fake and its banner and interstitial.
#include "support/RecordingAdsService.h"

#include "base/MainThreadQueue.h"
#include "base/Ref.h"

#include <functional>
#include <memory>

namespace testing_support {

namespace {

using Answers = RecordingAdsService::Answers;

// Runs fn on a thread of its own and waits for it, so the other thread's calls never
// overlap the main thread's.
void onOtherThread(const std::function<void()>& fn) { std::thread(fn).join(); }

// Each call on the fake adds a line of text to one log in the service, and initialisations and
// loads are answered with futures that a job on the main-thread queue completes. The banner and
// the interstitial keep a reference to the service that made them, so it must outlive both. An
// interstitial reports its state to the listener from within show() and dismiss(), without going
// through the queue. The service remembers the one on screen in _showing, which is how
// dismissInterstitial() finds it.
AdFuture completeLater(Answers answers, int error, const std::string& message) {
  if (answers == Answers::EMPTY) return AdFuture();
  AdFuture future = AdFuture::makePending();
  // The job runs after this function has returned, hence captures by value. OTHER_THREAD waits for
  // the same drain and only then moves to a second thread.
  engine::MainThreadQueue::getInstance().post([future, error, message, answers] {
    if (answers == Answers::OTHER_THREAD) {
      // Capturing by reference is enough here because onOtherThread joins before it returns.
      onOtherThread([&] { future.complete(error, message); });
    } else {
      future.complete(error, message);
    }
  });
  return future;
}

// Handles EMPTY_LOAD itself and leaves EMPTY to completeLater. Without fill the future still
// completes, but with ERROR_NO_FILL.
AdFuture loadResult(Answers answers, bool fill) {
  if (answers == Answers::EMPTY_LOAD) return AdFuture();
  return fill ? completeLater(answers, AdFuture::ERROR_NONE, "")
              : completeLater(answers, AdFuture::ERROR_NO_FILL, "no fill");
}

// EMPTY_LOAD concerns loads alone, so initialisation treats it as QUEUED; the other values pass
// through.
Answers initialiseAnswers(Answers answers) { return answers == Answers::EMPTY_LOAD ? Answers::QUEUED : answers; }

class RecordingBannerView : public AdBannerView {
 public:
  explicit RecordingBannerView(RecordingAdsService& service) : _service(service) {}
  AdFuture initialize(void*, const std::string& adUnitId, int width, int height) override {
    _service.record("banner.initialize " + adUnitId + " " + std::to_string(width) + "x" + std::to_string(height));
    return completeLater(initialiseAnswers(_service.answers()), AdFuture::ERROR_NONE, "");
  }
  AdFuture loadAd() override {
    _service.record("banner.loadAd");
    return loadResult(_service.answers(), _service.fills());
  }
  void show() override { _service.record("banner.show"); }
  void hide() override { _service.record("banner.hide"); }
  void moveTo(Position position) override {
    _service.record(position == Position::BOTTOM ? "banner.moveTo bottom" : "banner.moveTo top");
  }
  void destroy() override { _service.record("banner.destroy"); }

 private:
  RecordingAdsService& _service;
};

}  // namespace

// Stands outside the unnamed namespace because the header declares this class and makes it a
// friend, which gives it access to _showing and _listenerCountChanges.
class RecordingInterstitial : public AdInterstitial {
 public:
  explicit RecordingInterstitial(RecordingAdsService& service) : _service(service) {}
  ~RecordingInterstitial() override {
    // An interstitial destroyed while on screen must not leave a dangling pointer for
    // dismissInterstitial().
    if (_service._showing == this) _service._showing = nullptr;
  }
  AdFuture initialize(void*, const std::string& adUnitId) override {
    _service.record("interstitial.initialize " + adUnitId);
    return completeLater(initialiseAnswers(_service.answers()), AdFuture::ERROR_NONE, "");
  }
  void setListener(AdPresentationListener* listener) override {
    _service.record("interstitial.setListener");
    _listener = listener;
  }
  AdFuture loadAd() override {
    _service.record("interstitial.loadAd");
    // Set at once rather than when the future completes, so a show() before the next drain already
    // counts the ad as loaded.
    _loaded = _service.fills();
    return loadResult(_service.answers(), _loaded);
  }
  void show() override {
    _service.record("interstitial.show");
    if (_loaded) {
      // Set before the listener hears of it, so a listener that asks for dismissal during the call
      // finds this interstitial.
      _service._showing = this;
      notify(AdPresentationListener::State::COVERING_UI);
    } else {
      // With nothing loaded the listener gets HIDDEN straight away and _showing stays as it was.
      notify(AdPresentationListener::State::HIDDEN);
    }
  }
  void dismiss() {
    _service.record("interstitial.dismissed");
    // One load serves one show. Clearing the flag before notify() lets a listener load again from
    // its HIDDEN call without losing the result.
    _loaded = false;
    notify(AdPresentationListener::State::HIDDEN);
  }

 private:
  void notify(AdPresentationListener::State state) {
    if (!_listener) return;
    auto call = [this, state] {
      // A listener that is not an engine::Ref gives null here and is left out of the count.
      auto* counted = dynamic_cast<engine::Ref*>(_listener);
      const unsigned before = counted ? counted->getReferenceCount() : 0;
      _listener->onPresentationStateChanged(this, state);
      // Compares only the counts before and after: going from 1 to 2 adds one change, while a
      // retain and release within the call adds none. The listener has to survive its own callback
      // for this read.
      if (counted && counted->getReferenceCount() != before) ++_service._listenerCountChanges;
    };
    if (_service.answers() == Answers::OTHER_THREAD) {
      onOtherThread(call);
    } else {
      call();
    }
  }
  RecordingAdsService& _service;
  AdPresentationListener* _listener = nullptr;
  bool _loaded = false;
};

// Takes no lock: calls made through onOtherThread arrive while the main thread waits in join, so
// they cannot overlap its own. Such a call is logged in order like the rest and also counted as
// off the main thread.
void RecordingAdsService::record(const std::string& call) {
  if (std::this_thread::get_id() != _mainThread) ++_offMainThread;
  _calls.push_back(call);
}

bool RecordingAdsService::dismissInterstitial() {
  if (!_showing) return false;
  RecordingInterstitial* showing = _showing;
  // Cleared before dismiss(), so that a show() from the listener's HIDDEN call can set it anew and
  // keep it, and a nested dismissal returns false.
  _showing = nullptr;
  showing->dismiss();
  return true;
}

void RecordingAdsService::createApp(void*) { record("app.create"); }
void RecordingAdsService::initializeAnalytics() { record("analytics.initialize"); }
void RecordingAdsService::setMinimumSessionDuration(int ms) {
  record("analytics.setMinimumSessionDuration " + std::to_string(ms));
}
void RecordingAdsService::setSessionTimeoutDuration(int ms) {
  record("analytics.setSessionTimeoutDuration " + std::to_string(ms));
}
void RecordingAdsService::setUserProperty(const std::string& name, const std::string& value) {
  record("analytics.setUserProperty " + name + " " + value);
}
void RecordingAdsService::setUserId(const std::string& id) { record("analytics.setUserId " + id); }
void RecordingAdsService::initializeAds(const std::string& adAppId) { record("ads.initialize " + adAppId); }
// Only the event's name enters the log; its parameters are dropped.
void RecordingAdsService::logEvent(const std::string& name, const EventParameters&) {
  record("analytics.logEvent " + name);
}
std::unique_ptr<AdBannerView> RecordingAdsService::createBannerView() {
  record("banner.create");
  return std::make_unique<RecordingBannerView>(*this);
}
std::unique_ptr<AdInterstitial> RecordingAdsService::createInterstitial() {
  record("interstitial.create");
  return std::make_unique<RecordingInterstitial>(*this);
}

}  // namespace testing_support
