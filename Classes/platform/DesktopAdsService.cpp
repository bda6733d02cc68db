// DesktopAdsService.cpp: the ad-free desktop service and its banner and interstitial.
#include "platform/DesktopAdsService.h"

#include "base/MainThreadQueue.h"
#include "platform/NativeBridgeAndroid.h"

#include <memory>

namespace {

const char* const LOG_TAG = "ADS:";

// Completes a future at the next drain of the main-thread queue.
AdFuture completeLater(int error, const char* message) {
  AdFuture future = AdFuture::makePending();
  // Copied because the task runs after this call has returned, when the caller's characters may be
  // gone.
  std::string text = message;
  // The task completes its own copy of the future, which relies on copies sharing one state with
  // the future returned below. Since completion waits for the queue, the caller has the future in
  // hand before its result arrives.
  engine::MainThreadQueue::getInstance().post([future, error, text] { future.complete(error, text); });
  return future;
}

class DesktopBannerView : public AdBannerView {
 public:
  // Succeeds whatever it is given; the missing ad shows up only in loadAd, so callers go through
  // their normal load-failure path.
  AdFuture initialize(void*, const std::string&, int, int) override { return completeLater(AdFuture::ERROR_NONE, ""); }
  AdFuture loadAd() override {
    return completeLater(AdFuture::ERROR_NO_FILL, DesktopAdsService::NO_FILL_MESSAGE);
  }
  void show() override {}
  void hide() override {}
  void moveTo(Position) override {}
  void destroy() override {}
};

class DesktopInterstitial : public AdInterstitial {
 public:
  AdFuture initialize(void*, const std::string&) override { return completeLater(AdFuture::ERROR_NONE, ""); }
  // The pointer is kept but not owned. It is read when the task posted by show runs, so a listener
  // set or cleared after show still takes effect.
  void setListener(AdPresentationListener* listener) override { _listener = listener; }
  AdFuture loadAd() override {
    return completeLater(AdFuture::ERROR_NO_FILL, DesktopAdsService::NO_FILL_MESSAGE);
  }
  // There is never an ad to show: report it closed at once so the screen goes on.
  void show() override {
    // The interstitial may be destroyed before the queue drains, and the task holds a bare this.
    // The weak pointer expires with the object, and it is tested before _listener because reading
    // that member already needs a living object.
    std::weak_ptr<bool> alive = _alive;
    engine::MainThreadQueue::getInstance().post([this, alive] {
      if (alive.lock() && _listener) _listener->onPresentationStateChanged(this, AdPresentationListener::State::HIDDEN);
    });
  }

 private:
  AdPresentationListener* _listener = nullptr;
  // The bool's value is never read; only its lifetime counts. This must stay the sole lasting
  // owner: a strong copy kept elsewhere would make a destroyed interstitial look alive to a queued
  // task.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

void DesktopAdsService::createApp(void*) { NativeBridgeAndroid::log("%s app created (desktop: no ads)", LOG_TAG); }

void DesktopAdsService::initializeAnalytics() { NativeBridgeAndroid::log("%s analytics started (log only)", LOG_TAG); }

void DesktopAdsService::setMinimumSessionDuration(int milliseconds) {
  NativeBridgeAndroid::log("%s minimum session %d ms", LOG_TAG, milliseconds);
}

void DesktopAdsService::setSessionTimeoutDuration(int milliseconds) {
  NativeBridgeAndroid::log("%s session timeout %d ms", LOG_TAG, milliseconds);
}

void DesktopAdsService::setUserProperty(const std::string& name, const std::string& value) {
  NativeBridgeAndroid::log("%s user property %s = %s", LOG_TAG, name.c_str(), value.c_str());
}

// The id itself is left out of the log, unlike the values of user properties.
void DesktopAdsService::setUserId(const std::string&) { NativeBridgeAndroid::log("%s user id set", LOG_TAG); }

void DesktopAdsService::initializeAds(const std::string&) { NativeBridgeAndroid::log("%s ads started", LOG_TAG); }

void DesktopAdsService::logEvent(const std::string& name, const EventParameters& parameters) {
  std::string line = name;
  // An event "start" with level 3 and mode easy is logged as "start level=3 mode=easy"; without
  // parameters the name stands alone.
  for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
  // The line is passed as an argument, not as the format, so a percent sign in a name or value is
  // printed as it is.
  NativeBridgeAndroid::log("%s event %s", LOG_TAG, line.c_str());
}

// Each call makes a new view, owned by the caller.
std::unique_ptr<AdBannerView> DesktopAdsService::createBannerView() { return std::make_unique<DesktopBannerView>(); }

std::unique_ptr<AdInterstitial> DesktopAdsService::createInterstitial() {
  return std::make_unique<DesktopInterstitial>();
}
