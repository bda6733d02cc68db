// HitStatisticsTest.cpp: early and late counts, mean, spread, the histogram's bins and
// the music offset suggested from a play's taps.
#include <gtest/gtest.h>

#include "data/PlayerSettings.h"
#include "scenes/game/HitStatistics.h"
#include "scenes/game/Judge.h"

namespace {

// Each error is in ms, negative for an early tap. The grade is the same throughout, so only the
// errors differ between taps.
std::vector<hit_record_t> taps(const std::vector<int>& errors) {
  std::vector<hit_record_t> hits;
  for (int e : errors) hits.push_back({JUDGE_PERFECT, e});
  return hits;
}

TEST(HitStatisticsTest, FiguresOfAKnownSetOfTaps) {
  const HitStatistics stats(taps({-20, -10, 0, 10, 30, 50}));
  EXPECT_EQ(stats.getCount(), 6);
  EXPECT_EQ(stats.getEarlyCount(), 2);
  EXPECT_EQ(stats.getLateCount(), 3);  // 0 is neither
  EXPECT_DOUBLE_EQ(stats.getMean(), 10.0);
  // Deviations -30 -20 -10 0 20 40: squares 900 400 100 0 400 1600, mean 3400 / 6.
  EXPECT_NEAR(stats.getStandardDeviation(), 23.8048, 1e-3);
  int total = 0;
  for (int n : stats.getHistogram()) total += n;
  EXPECT_EQ(total, 6);
  EXPECT_EQ(stats.getHistogram()[HitStatistics::binOf(50)], 1);

  // No taps must give zeros rather than a division by zero.
  const HitStatistics none({});
  EXPECT_EQ(none.getCount(), 0);
  EXPECT_EQ(none.getMean(), 0.0);
  EXPECT_EQ(none.getStandardDeviation(), 0.0);
  EXPECT_FALSE(none.hasSuggestion());
}

TEST(HitStatisticsTest, BinsAreCentredOnTensAndTheOutermostTakeEverythingBeyond) {
  const int middle = HitStatistics::BIN_COUNT / 2;
  // A bin is the error plus 5, divided by 10 and rounded down, counted from the middle bin 17. So
  // -5 gives 0 and stays in the middle, while -6 gives -0.1 and goes one lower; rounding towards
  // zero would wrongly keep it in the middle.
  const struct {
    int error;
    int bin;
  } cases[] = {
      {0, middle},      {4, middle},           {-5, middle},      // half-way goes to the later bin
      {5, middle + 1},  {-6, middle - 1},      {169, HitStatistics::BIN_COUNT - 1},
      {-170, 0},        {-400, 0},             {900, HitStatistics::BIN_COUNT - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(HitStatistics::binOf(c.error), c.bin) << c.error;
  EXPECT_EQ(HitStatistics::BIN_COUNT, 35);
  EXPECT_EQ(HitStatistics::binCentreMs(middle), 0);
  EXPECT_EQ(HitStatistics::binCentreMs(0), -170);
}

TEST(HitStatisticsTest, TheSuggestionNeedsFiftyTapsAndMovesTheOffsetByTheMean) {
  std::vector<int> errors(49, 12);
  EXPECT_FALSE(HitStatistics(taps(errors)).hasSuggestion());
  errors.push_back(13);  // mean 12.02
  const HitStatistics stats(taps(errors));
  ASSERT_TRUE(stats.hasSuggestion());
  // The mean is rounded to whole ms, added to the current offset and then held within the limits:
  // -30 + 12 = -18, while 195 + 12 = 207 is cut to the maximum. A late mean therefore raises the
  // offset.
  const struct {
    int current;
    int suggested;
  } cases[] = {{0, 12}, {-30, -18}, {195, PlayerSettings::OFFSET_MAX}};
  for (const auto& c : cases) EXPECT_EQ(stats.suggestOffset(c.current), c.suggested) << c.current;
  EXPECT_EQ(HitStatistics(taps(std::vector<int>(60, -250))).suggestOffset(-100), PlayerSettings::OFFSET_MIN);
}

}  // namespace
