// ClickTrackTest.cpp: the calibration's click track: a whole number of beats, each click
// starting exactly on its beat's frame after silence, the first of each bar higher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sound/ClickTrack.h"

namespace {

// Sign changes of the left channel over frames [from, from + count).
int crossings(const int16_t* samples, int64_t from, int count) {
  int n = 0;
  for (int64_t f = from + 1; f < from + count; ++f) n += (samples[2 * f] < 0) != (samples[2 * (f - 1)] < 0);
  return n;
}

TEST(ClickTrackTest, ClicksStartOnTheirBeatsAndTheBarsFirstIsHigher) {
  constexpr int kRate = 48000;
  const auto track = sound::ClickTrack::create(kRate, 500, 8, 4);
  ASSERT_EQ(track->getSampleLength(), 8 * 24000);
  EXPECT_EQ(track->getInfo()->channels, 2);
  const int16_t* samples = track->getSamples();
  const int clickFrames = sound::ClickTrack::CLICK_MS * kRate / 1000;
  for (int beat = 0; beat < 8; ++beat) {
    SCOPED_TRACE(beat);
    const int64_t start = sound::ClickTrack::beatFrame(kRate, 500, beat);
    EXPECT_EQ(start, beat * 24000);
    if (beat > 0) {
      for (int64_t f = start - 2000; f < start; ++f) ASSERT_EQ(samples[2 * f], 0) << "silence before the click";
    }
    EXPECT_EQ(samples[2 * start], 0) << "it ramps in from zero";
    int peak = 0;
    for (int64_t f = start; f < start + 48; ++f) peak = std::max(peak, std::abs(samples[2 * f]));
    EXPECT_GT(peak, 8000) << "loud within its first millisecond";
    // 20 ms of 1760 Hz crosses zero about 70 times, of 1320 Hz about 53.
    const int n = crossings(samples, start, clickFrames * 2 / 3);
    if (beat % 4 == 0) {
      EXPECT_NEAR(n, 70, 2);
    } else {
      EXPECT_NEAR(n, 53, 2);
    }
  }
  EXPECT_EQ(sound::ClickTrack::create(kRate, 500, 0, 4)->getSampleLength(), 0);
}

}  // namespace
