// PlayedPositionTest.cpp: the played position of a source, read between blocks on the
// monotonic clock, against a simulated sound card whose callbacks jitter and whose rate is
// off: it never runs backwards, stays with what is heard, holds where the card or the play
// stands, and on the virtual device stays the exact block clock of headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "SoundTestSupport.h"
#include "sound/SoundClock.h"
#include "sound/SoundOutputClock.h"
#include "support/LengthOnlyBuffer.h"
#include "support/SimulatedSoundCard.h"

using namespace sound_test;
using sound::SoundSource;
using testing_support::SimulatedSoundCard;

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSecond = 1000 * kMs;
constexpr double kFramesPerMs = 48.0;

std::shared_ptr<SoundSource> playLongSource(int64_t seconds) {
  auto source = SoundSource::create(std::make_shared<testing_support::LengthOnlyBuffer>(static_cast<int>(seconds * 48000)));
  source->play(false);
  return source;
}

// Successive readings of the clock: how far it moved against how much time passed.
struct readings_t {
  double lastMs = -1e300;
  int64_t lastNs = 0;
  double backwardsMs = 0;  // the most it went back
  double jumpMs = 0;       // the most it moved beyond 1.06 x the time that passed

  void add(int64_t ns, double ms) {
    if (lastNs != 0) {
      backwardsMs = std::max(backwardsMs, lastMs - ms);
      jumpMs = std::max(jumpMs, (ms - lastMs) - 1.06 * static_cast<double>(ns - lastNs) / kMs);
    }
    lastMs = ms;
    lastNs = ns;
  }
};

}  // namespace

class PlayedPositionTest : public SoundEngineTest {
 protected:
  // The engine again from scratch: a new device, a clock that knows nothing yet.
  void restartEngine() {
    sound_info_t format{48000, 16, 2};
    ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
    device()->renderBlocks(1);  // the start-up silence
  }
};

// The card asks for each block 8 ms ahead, its callbacks early or late by up to 3 ms; the
// clock is read right after each callback and halfway to the next. After the first second
// (one line through a few dozen stamps cannot beat their jitter) it stays within 1 ms of
// the frame heard for the whole session, and its mean error at the end shows no drift.
TEST_F(PlayedPositionTest, FollowsAJitteryCardThatRunsOffRateForALongSession) {
  struct row_t {
    double rateError;
    int64_t minutes;
    const char* what;
  };
  const row_t rows[] = {
      {+0.001, 120, "0.1 % fast, two hours"},
      {-0.001, 120, "0.1 % slow, two hours"},
      {-0.21, 2, "the SDL dummy driver's pace (79 %)"},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.what);
    restartEngine();
    auto source = playLongSource(row.minutes * 60 + 10);
    SimulatedSoundCard card(device(), {.rateError = row.rateError});
    const int64_t settledNs = card.nextCallbackNs() + kSecond;
    const int64_t endNs = card.nextCallbackNs() + row.minutes * 60 * kSecond;
    const int64_t lastMinuteNs = endNs - 60 * kSecond;
    readings_t readings, settled;  // every reading; those after the first second
    double worstMs = 0, lastMinuteSumMs = 0;
    int64_t lastMinuteCount = 0;
    while (card.nextCallbackNs() < endNs) {
      const int64_t callbackNs = card.step();
      for (const int64_t ns : {callbackNs, (callbackNs + card.nextCallbackNs()) / 2}) {
        const double ms = source->getPlayedTimeAt(ns);
        readings.add(ns, ms);
        const double errorMs = ms - card.heardFrameAt(ns) / kFramesPerMs;
        if (ns < settledNs) continue;
        settled.add(ns, ms);
        worstMs = std::max(worstMs, std::abs(errorMs));
        if (ns >= lastMinuteNs) {
          lastMinuteSumMs += errorMs;
          ++lastMinuteCount;
        }
      }
    }
    ASSERT_GT(lastMinuteCount, 0);
    const double lastMinuteMeanMs = lastMinuteSumMs / static_cast<double>(lastMinuteCount);
    std::printf("[ figures  ] %s: worst error %.3f ms, mean error over the last minute %+.3f ms\n", row.what,
                worstMs, lastMinuteMeanMs);
    EXPECT_EQ(readings.backwardsMs, 0.0);
    EXPECT_LT(worstMs, 1.0);
    EXPECT_LT(std::abs(lastMinuteMeanMs), 0.25);
    EXPECT_LT(settled.jumpMs, 0.01) << "the clock moves at most 6 % faster than time";
    source->stop();
    mix(2);
  }
}

// Nothing asks for a block for a while: the clock holds at what was mixed (all of it heard
// by then) rather than running on, then goes on from there without a jump once the late
// block is heard, and is back with what is heard within a tenth of a second. The same when
// the device is paused and resumed, and for an underrun too short to tell from jitter by
// one stamp (the card's timeline moves by it for good).
TEST_F(PlayedPositionTest, StalledOrPausedCardHoldsAtWhatWasMixedAndGoesOnWithoutAJump) {
  const struct {
    const char* what;
    int64_t stallNs;
    bool pauseDevice;
  } rows[] = {
      {"no callback for 100 ms", 100 * kMs, false},
      {"device paused for 500 ms", 500 * kMs, true},
      {"an underrun of 15 ms", 15 * kMs, false},
      {"an underrun of 6 ms", 6 * kMs, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    restartEngine();
    auto source = playLongSource(60);
    SimulatedSoundCard card(device(), {});
    readings_t readings;
    double worstMs = 0;  // from a tenth of a second after the late callback
    auto runFor = [&](int64_t ns, int64_t errorsFromNs) {
      const int64_t until = card.nextCallbackNs() + ns;
      while (card.nextCallbackNs() < until) {
        const int64_t callbackNs = card.step();
        const double ms = source->getPlayedTimeAt(callbackNs);
        readings.add(callbackNs, ms);
        if (callbackNs >= errorsFromNs)
          worstMs = std::max(worstMs, std::abs(ms - card.heardFrameAt(callbackNs) / kFramesPerMs));
      }
    };
    runFor(3 * kSecond, INT64_MAX);
    readings = {};  // the first line's first blocks may run fast or slow: that is its start
    runFor(kSecond, INT64_MAX);
    const double mixedMs = static_cast<double>(source->getPosition()) / kFramesPerMs;
    const int64_t lastCallbackNs = readings.lastNs;
    if (row.pauseDevice) sound::Sound::getInstance()->pause();
    card.stall(row.stallNs);
    if (row.pauseDevice) sound::Sound::getInstance()->resume();
    double heldMs = 0;
    for (int64_t ns = lastCallbackNs; ns < card.nextCallbackNs(); ns += kMs / 2) {
      heldMs = source->getPlayedTimeAt(ns);
      readings.add(ns, heldMs);
      ASSERT_LE(heldMs, mixedMs) << "never beyond what was mixed";
    }
    if (row.stallNs > 8 * kMs) {
      EXPECT_EQ(heldMs, mixedMs) << "by the late callback the clock stands at the end of what was mixed";
      EXPECT_NEAR(heldMs, card.heardFrameAt(readings.lastNs) / kFramesPerMs, 1.0);
    }
    runFor(2 * kSecond, card.nextCallbackNs() + 100 * kMs);
    EXPECT_EQ(readings.backwardsMs, 0.0);
    EXPECT_LT(readings.jumpMs, 0.01);
    EXPECT_LT(worstMs, 1.0);
    source->stop();
    mix(2);
  }
}

// The play's own pause, resume and seek: the clock stands at the last frame mixed before
// the stop, goes on from it after the resume, and after the seek (the one jump) runs
// smoothly from the new place, each change once its block is heard.
TEST_F(PlayedPositionTest, StopResumeAndSeekChangeItOnlyWhenHeard) {
  restartEngine();
  auto source = playLongSource(60);
  SimulatedSoundCard card(device(), {});
  readings_t readings;
  auto runFor = [&](int64_t ns) {
    const int64_t until = card.nextCallbackNs() + ns;
    while (card.nextCallbackNs() < until) {
      const int64_t callbackNs = card.step();
      readings.add(callbackNs, source->getPlayedTimeAt(callbackNs));
      const int64_t halfway = (callbackNs + card.nextCallbackNs()) / 2;
      readings.add(halfway, source->getPlayedTimeAt(halfway));
    }
  };
  runFor(2 * kSecond);
  readings = {};  // past the start

  source->stop();
  runFor(20 * kMs);  // the stop, and the queue ahead of the speaker played out
  const double stoppedMs = static_cast<double>(source->getPosition()) / kFramesPerMs;
  runFor(500 * kMs);
  EXPECT_EQ(readings.lastMs, stoppedMs);

  source->resume();
  runFor(kSecond);
  EXPECT_NEAR(readings.lastMs, stoppedMs + 1000.0, 30.0);
  EXPECT_EQ(readings.backwardsMs, 0.0);
  EXPECT_LT(readings.jumpMs, 0.01) << "stop and resume never jump";

  source->setTime(10000);
  runFor(30 * kMs);
  readings_t afterSeek;
  const int64_t until = card.nextCallbackNs() + kSecond;
  while (card.nextCallbackNs() < until) {
    const int64_t callbackNs = card.step();
    afterSeek.add(callbackNs, source->getPlayedTimeAt(callbackNs));
  }
  EXPECT_NEAR(afterSeek.lastMs, 11020.0, 15.0);  // the seek's block heard 8 ms after its callback
  EXPECT_EQ(afterSeek.backwardsMs, 0.0);
  EXPECT_LT(afterSeek.jumpMs, 0.01);
}

// Headless runs: the virtual device stamps nothing, so unstamped, now or later the played
// time is the mixed time in whole ms, exactly as the block clock always was; a moment in
// the past (a stamped touch) is that less its age in whole ms.
TEST_F(PlayedPositionTest, UntimedDeviceGivesTheMixedTimeLessAPastMomentsAge) {
  auto source = SoundSource::create(makeConstant(7, 48000));
  EXPECT_EQ(source->getPlayedTimeAt(0), 0.0);
  source->play(false);
  for (int block = 0; block < 5; ++block) {
    mix();
    for (const int64_t ns : {int64_t{0}, sound::SoundClock::nowNs(), int64_t{1} << 62}) {
      EXPECT_EQ(source->getPlayedTimeAt(ns), static_cast<double>(source->getCurrentTime())) << block;
    }
  }
  EXPECT_EQ(source->getCurrentTime(), 5 * 384 / 48);
  const double past = source->getPlayedTimeAt(sound::SoundClock::nowNs() - 30'000'000);
  EXPECT_GE(past, source->getCurrentTime() - 31.0);
  EXPECT_LE(past, source->getCurrentTime() - 30.0);
}
