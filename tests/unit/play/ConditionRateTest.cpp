// ConditionRateTest.cpp: the clear gauge's steps, limits and clear mark.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "scenes/game/ConditionRate.h"
#include "scenes/game/PlayData.h"

namespace {

// The check on init also covers a chart of 0 notes, which the last test passes through here: it
// must be accepted, not refused.
ConditionRate gaugeOf(int64_t notes) {
  ConditionRate gauge;
  EXPECT_TRUE(gauge.init(notes));
  return gauge;
}

void add(ConditionRate& gauge, JUDGE grade, int times) {
  for (int i = 0; i < times; ++i) gauge.addJudge(grade);
}

TEST(ConditionRate, StepsScaleWithTheChart) {
  struct Case {
    int64_t notes;
    JUDGE grade;
    float step;
  };
  // A perfect is worth 2250 divided by the notes, a great half of that and a good a quarter. With
  // 9 notes a great gives 2250 / 9 / 2 = 125.
  const Case cases[] = {
      {100, JUDGE_PERFECT, 22.5f}, {100, JUDGE_GREAT, 11.25f}, {100, JUDGE_GOOD, 5.625f},
      {1000, JUDGE_PERFECT, 2.25f}, {9, JUDGE_GREAT, 125.0f},  {100, JUDGE_NONE, 0.0f},
  };
  for (const Case& c : cases) {
    ConditionRate gauge = gaugeOf(c.notes);
    gauge.addJudge(c.grade);
    EXPECT_FLOAT_EQ(gauge.getPoint(), c.step) << c.notes << " " << c.grade;
  }
}

TEST(ConditionRate, ClearMarkAndMisses) {
  ConditionRate gauge = gaugeOf(100);
  EXPECT_FALSE(gauge.isClear());
  // 29 steps of 22.5 make 652.5 and the thirtieth reaches 675, which clears. The later miss takes
  // the clear away again, so it follows the current points and is not remembered.
  add(gauge, JUDGE_PERFECT, 29);
  EXPECT_FLOAT_EQ(gauge.getPoint(), 652.5f);
  EXPECT_FALSE(gauge.isClear());
  gauge.addJudge(JUDGE_PERFECT);
  EXPECT_FLOAT_EQ(gauge.getPoint(), 675.0f);
  EXPECT_TRUE(gauge.isClear());
  gauge.addJudge(JUDGE_MISS);  // a miss costs 34 on any chart
  EXPECT_FLOAT_EQ(gauge.getPoint(), 641.0f);
  EXPECT_FALSE(gauge.isClear());
  EXPECT_FLOAT_EQ(gauge.getRate(), 641.0f / 1024.0f);
}

TEST(ConditionRate, StaysWithinItsRange) {
  ConditionRate gauge = gaugeOf(10);
  gauge.addJudge(JUDGE_MISS);
  EXPECT_EQ(gauge.getPoint(), 0.0f);
  add(gauge, JUDGE_PERFECT, 10);  // 2250 worth
  EXPECT_EQ(gauge.getPoint(), ConditionRate::MAX_POINT);
  EXPECT_EQ(gauge.getRate(), 1.0f);
  // Points beyond the maximum of 1024 are dropped, not saved up, so one miss shows at once: 1024 -
  // 34 = 990.
  gauge.addJudge(JUDGE_MISS);
  EXPECT_FLOAT_EQ(gauge.getPoint(), 990.0f);

  EXPECT_TRUE(gauge.init(10));  // a new play starts empty
  EXPECT_EQ(gauge.getPoint(), 0.0f);
}

TEST(ConditionRate, FullComboOfGoodsIsItsOwnOutcome) {
  ConditionRate gauge = gaugeOf(100);
  add(gauge, JUDGE_GOOD, 100);
  EXPECT_FLOAT_EQ(gauge.getPoint(), 562.5f);
  EXPECT_FALSE(gauge.isClear());
  // The full combo flag outranks the gauge, which stands at 562.5 and below the mark. The rank is
  // therefore E, from the score of 100000, and not the F of a failed play.
  const RESULT_TYPE result = PlayData::decideResult(100, false, true, gauge.isClear());
  EXPECT_EQ(result, RESULT_FULLCOMBO);
  EXPECT_EQ(PlayData::scoreToRank(PlayData::calcScore(100, 0, 0, 100, 0), result), RANK_E);
}

TEST(ConditionRate, APlayWithoutNotesCannotClear) {
  engine::setLogQuiet(true);
  ConditionRate gauge = gaugeOf(0);
  engine::setLogQuiet(false);
  // With no notes to share the points among, a step is worth 0, so even 50 perfects leave the
  // gauge empty.
  add(gauge, JUDGE_PERFECT, 50);
  EXPECT_EQ(gauge.getPoint(), 0.0f);
  EXPECT_FALSE(gauge.isClear());
  EXPECT_EQ(PlayData::decideResult(0, true, true, gauge.isClear()), RESULT_FAILED);
}

}  // namespace
