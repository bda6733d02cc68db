// AdsTest.cpp: the start-up order of the ad and analytics service and the
// interstitial sequence of the result screen against the desktop service and
// the recording fake, filled and unfilled.
#include "PlatformTestFixture.h"
#include "base/MainThreadQueue.h"
#include "platform/DesktopAdsService.h"
#include "platform/FirebaseManager.h"
#include "platform/NativeBridge.h"
#include "platform/NativeBridgeAndroid.h"
#include "support/RecordingAdsService.h"

#include <cstdlib>
#include <memory>

using testing_support::RecordingAdsService;

namespace {

void drain() {
  // Repeats until a pass reports nothing run, so work queued by a callback is run too: the load
  // that starts inside the initialise completion gets its own result before this returns.
  while (engine::MainThreadQueue::getInstance().drain() > 0) {
  }
}

class Ads : public PlatformTest {
 protected:
  // Leftover callbacks run first, while the manager still exists, so none carries over into the
  // next test; the base fixture is torn down last.
  void TearDown() override {
    drain();
    FirebaseManager::releaseInstance();
    PlatformTest::TearDown();
  }
};

TEST_F(Ads, InitCallsTheServiceInOrderWithProgressLines) {
  auto service = std::make_unique<RecordingAdsService>();
  // The raw pointer is taken before the move, as the manager owns the service from then on. It may
  // be used only while the manager keeps that service.
  auto* recording = service.get();
  FirebaseManager::getInstance()->setAdsService(std::move(service));
  FirebaseManager::getInstance()->init("app-id");
  const std::string userId = NativeBridge::getInstance()->getUserId();
  const std::vector<std::string> expected = {
      "app.create",
      "analytics.initialize",
      "analytics.setMinimumSessionDuration 1000",
      "analytics.setSessionTimeoutDuration 5000",
      "analytics.setUserProperty language " + FirebaseManager::getDeviceLanguage(),
      "analytics.setUserId " + userId,
      "ads.initialize app-id",
  };
  EXPECT_EQ(recording->calls(), expected);
  const std::string log = readFile(_writable + NativeBridgeAndroid::FILE_NAME);
  // One numbered line is expected for each of the seven calls above. The newline in the pattern
  // ends the number, so "init 1" could not be matched by "init 10".
  for (int step = 1; step <= 7; ++step) {
    EXPECT_NE(log.find(": init " + std::to_string(step) + "\n"), std::string::npos) << step;
  }
  EXPECT_EQ(log.find("app-id"), std::string::npos);  // identifiers are never logged
}

TEST_F(Ads, InitWithoutAppIdStartsNoAds) {
  auto service = std::make_unique<RecordingAdsService>();
  auto* recording = service.get();
  FirebaseManager::getInstance()->setAdsService(std::move(service));
  FirebaseManager::getInstance()->init("");
  // The same calls as a full start less ads.initialize, 7 - 1 = 6. The rfind at position 0 is a
  // prefix test, because the user id follows the name.
  ASSERT_EQ(recording->calls().size(), 6u);
  EXPECT_EQ(recording->calls().back().rfind("analytics.setUserId", 0), 0u);
}

TEST(AdsLanguage, LanguageIsTheLocalesLanguagePart) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // The flag tells a variable that was unset from one set to an empty string, so that each can be
  // put back as it was.
  std::vector<std::pair<std::string, bool>> saved;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    saved.emplace_back(v ? v : "", v != nullptr);
    unsetenv(name);
  }
  // "pt_BR" is cut at the underscore and "DE" is lowered; "C", "POSIX" and an empty value name no
  // language and give "en".
  const std::pair<const char*, const char*> cases[] = {
      {"ja_JP.UTF-8", "ja"}, {"pt_BR", "pt"}, {"DE", "de"}, {"fil_PH.UTF-8", "fil"},
      {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"}, {"", "en"},
  };
  for (const auto& [lang, expected] : cases) {
    setenv("LANG", lang, 1);
    EXPECT_EQ(FirebaseManager::getDeviceLanguage(), expected) << lang;
  }
  setenv("LANG", "C", 1);
  // LANG is "C" here, which alone gives "en", so "fr" can only come from LC_ALL.
  setenv("LC_ALL", "fr_FR.UTF-8", 1);  // LC_ALL wins over LANG
  EXPECT_EQ(FirebaseManager::getDeviceLanguage(), "fr");
  // The checks above are EXPECTs, which carry on after a failure, so the restore is still reached.
  // saved was filled in the order of names, so one index serves both.
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].second) {
      setenv(names[i], saved[i].first.c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

// The result screen's sequence: initialise, listen, load, show when filled, go on when closed.
class InterstitialFlow : public AdPresentationListener {
 public:
  explicit InterstitialFlow(AdsService& service) : _ad(service.createInterstitial()) {}
  // Each step starts in the completion of the one before. The callbacks capture this, so a test
  // must drain before its flow goes out of scope.
  void start() {
    _ad->initialize(NativeBridge::getAdParent(), "unit-i").onCompletion([this](const AdFuture& init) {
      // Set before the load, so that the listener is in place when show() reports its states.
      _ad->setListener(this);
      if (init.error() != AdFuture::ERROR_NONE) return goOn();
      _ad->loadAd().onCompletion([this](const AdFuture& load) {
        loadError = load.error();
        if (load.error() == AdFuture::ERROR_NONE) {
          _ad->show();
        } else {
          goOn();
        }
      });
    });
  }
  // Covering the UI is only noted; the screen moves on when the ad is hidden.
  void onPresentationStateChanged(AdInterstitial*, State state) override {
    if (state == State::COVERING_UI) covered = true;
    if (state == State::HIDDEN) goOn();
  }
  void goOn() { ++wentOn; }

  // A count, not a flag, so that going on twice fails the tests.
  int wentOn = 0;
  bool covered = false;
  // Stays -1 if no load has completed, for instance when initialising fails.
  int loadError = -1;

 private:
  std::unique_ptr<AdInterstitial> _ad;
};

TEST_F(Ads, FilledInterstitialCoversUntilDismissed) {
  RecordingAdsService service(true);
  InterstitialFlow flow(service);
  flow.start();
  EXPECT_EQ(flow.wentOn, 0);  // results arrive asynchronously
  drain();
  EXPECT_TRUE(flow.covered);
  EXPECT_EQ(flow.wentOn, 0);
  EXPECT_TRUE(service.dismissInterstitial());
  // No drain comes between, so the dismissal reaches the listener within the call itself.
  EXPECT_EQ(flow.wentOn, 1);
  EXPECT_EQ(service.calls(), (std::vector<std::string>{"interstitial.create", "interstitial.initialize unit-i",
                                                       "interstitial.setListener", "interstitial.loadAd",
                                                       "interstitial.show", "interstitial.dismissed"}));
}

TEST_F(Ads, UnfilledInterstitialGoesOnWithoutShowing) {
  RecordingAdsService service(false);
  InterstitialFlow flow(service);
  flow.start();
  drain();
  EXPECT_EQ(flow.loadError, AdFuture::ERROR_NO_FILL);
  EXPECT_EQ(flow.wentOn, 1);
  EXPECT_FALSE(flow.covered);
  // Nothing was shown, so there is nothing to dismiss.
  EXPECT_FALSE(service.dismissInterstitial());
  EXPECT_EQ(service.calls().back(), "interstitial.loadAd");
}

TEST_F(Ads, DesktopServiceInitialisesAndNeverFills) {
  DesktopAdsService service;
  InterstitialFlow flow(service);
  flow.start();
  drain();
  EXPECT_EQ(flow.loadError, AdFuture::ERROR_NO_FILL);
  EXPECT_EQ(flow.wentOn, 1);

  auto banner = service.createBannerView();
  AdFuture init = banner->initialize(nullptr, "unit-b", AdBannerView::STANDARD_WIDTH, AdBannerView::STANDARD_HEIGHT);
  // The future is held across the drain: the same object is pending here and complete afterwards,
  // without asking the banner again.
  EXPECT_EQ(init.status(), AdFuture::Status::PENDING);
  drain();
  ASSERT_TRUE(init.isComplete());
  EXPECT_EQ(init.error(), AdFuture::ERROR_NONE);
  banner->show();
  AdFuture load = banner->loadAd();
  // Moving the banner while its load is still queued leaves the result unchanged.
  banner->moveTo(AdBannerView::Position::BOTTOM);
  drain();
  EXPECT_EQ(load.error(), AdFuture::ERROR_NO_FILL);
  EXPECT_EQ(load.errorMessage(), "no fill");
  banner->hide();
  banner->destroy();
}

}  // namespace
