// TapCalibrationTest.cpp: taps against their nearest beat, and the suggestion: the
// median after the tenth of the taps farthest from it is dropped, with its spread.
#include <gtest/gtest.h>

#include "scenes/TapCalibration.h"

namespace {

TEST(TapCalibrationTest, EachTapCountsAgainstItsNearestBeatFromTheFirstOn) {
  TapCalibration taps(2000, 500);  // beats at 2000, 2500, 3000 ...
  EXPECT_FALSE(taps.addTap(1700)) << "nearest to a count-in beat";
  EXPECT_TRUE(taps.addTap(1760));  // 240 early for the first beat
  EXPECT_TRUE(taps.addTap(2530));
  EXPECT_TRUE(taps.addTap(3240));  // nearer to 3000 than to 3500
  EXPECT_TRUE(taps.addTap(3260));  // nearer to 3500
  EXPECT_EQ(taps.getErrors(), (std::vector<int>{-240, 30, 240, -240}));
}

TEST(TapCalibrationTest, TheSuggestionIsTheMedianOnceTheOuterTenthIsDropped) {
  // 27 taps from 20 to 46 ms late and 3 strays far late (a double tap, a missed beat):
  // the strays are the tenth dropped. With them the median would be 34.5.
  std::vector<int> errors;
  for (int e = 20; e <= 46; ++e) errors.push_back(e);
  errors.insert(errors.begin() + 5, {200, 210, 220});
  TapCalibration taps(0, 500);
  for (size_t i = 0; i < errors.size(); ++i) taps.addTap(static_cast<int64_t>(i + 1) * 500 + errors[i]);
  ASSERT_TRUE(taps.isReady());
  const TapCalibration::suggestion_t s = taps.suggest();
  EXPECT_EQ(s.kept, 27);
  EXPECT_EQ(s.offsetMs, 33);
  EXPECT_NEAR(s.spreadMs, 7.79, 0.01) << "the deviation of 20..46 alone";

  const struct {
    std::vector<int> errors;
    int offset;
    int kept;
  } cases[] = {
      {{}, 0, 0},
      {{-12}, -12, 1},
      {{10, 21}, 16, 2},  // an even count: between the middle two, rounded
      {{-40, -38, -42, -41, -39, 90, -40, -40, -39, -41}, -40, 9},  // one in ten dropped
  };
  for (const auto& c : cases) {
    const TapCalibration::suggestion_t got = TapCalibration::suggestFrom(c.errors);
    EXPECT_EQ(got.offsetMs, c.offset) << c.errors.size();
    EXPECT_EQ(got.kept, c.kept) << c.errors.size();
  }
}

TEST(TapCalibrationTest, ReadyFromTwentyFourTaps) {
  TapCalibration taps(0, 500);
  for (int i = 0; i < TapCalibration::MIN_TAPS - 1; ++i) taps.addTap(i * 500 + 5);
  EXPECT_FALSE(taps.isReady());
  taps.addTap(99 * 500);
  EXPECT_TRUE(taps.isReady());
  taps.clear();
  EXPECT_EQ(taps.getTapCount(), 0);
}

}  // namespace
