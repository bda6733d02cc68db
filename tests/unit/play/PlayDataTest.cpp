// PlayDataTest.cpp: score, combo bonus, total, rank and outcome of a play.
#include <gtest/gtest.h>

#include "scenes/game/PlayData.h"

namespace {

// PlayData is a singleton. Releasing it after each test lets the next one start from the sample
// result, whatever order the tests run in.
class PlayDataTest : public testing::Test {
 protected:
  void TearDown() override { PlayData::releaseInstance(); }
};

TEST_F(PlayDataTest, FiguresOfAPlay) {
  struct Case {
    const char* name;
    RESULT_TYPE result;
    int64_t notes, perfect, great, good, miss, maxCombo;
    int64_t score, bonus;
    CLEAR_RANK rank;
    bool fullCombo, excellent;
  };
  // A perfect counts 10, a great 5 and a good 1; the score is that sum times 100000 divided by the
  // notes, rounded down. One of each in 3 notes gives 16 * 100000 / 3 = 533333. Dividing first
  // would lose far more. The bonus is the score times the longest combo divided by the notes:
  // 800000 * 50 / 100 = 400000.
  const Case cases[] = {
      {"all perfect", RESULT_PFC, 100, 100, 0, 0, 0, 100, 1000000, 1000000, RANK_SSS, true, true},
      {"90 perfect 10 great", RESULT_FULLCOMBO, 100, 90, 10, 0, 0, 100, 950000, 950000, RANK_SS,
       true, false},
      {"truncated", RESULT_CLEARED, 3, 1, 1, 1, 0, 3, 533333, 533333, RANK_D, true, false},
      {"half combo", RESULT_CLEARED, 100, 80, 0, 0, 20, 50, 800000, 400000, RANK_A, false, false},
      {"all good", RESULT_FULLCOMBO, 100, 0, 0, 100, 0, 100, 100000, 100000, RANK_E, true, false},
      {"failed", RESULT_FAILED, 100, 99, 0, 0, 1, 99, 990000, 980100, RANK_F, false, false},
      // A play without notes has nothing to divide by: no score, no full combo.
      {"no notes", RESULT_FAILED, 0, 0, 0, 0, 0, 0, 0, 0, RANK_F, false, false},
  };
  PlayData* data = PlayData::getInstance();
  for (const Case& c : cases) {
    // One object takes all rows in turn, so setResult has to replace each figure of the row
    // before. The full combo flag follows from the counts, not from the result passed in: the
    // "truncated" row is merely cleared and still has it.
    data->setResult(c.result, c.notes, c.perfect, c.great, c.good, c.miss, c.maxCombo);
    EXPECT_EQ(data->getScore(), c.score) << c.name;
    EXPECT_EQ(PlayData::calcScore(c.notes, c.perfect, c.great, c.good, c.miss), c.score) << c.name;
    EXPECT_EQ(data->getComboBonus(), c.bonus) << c.name;
    EXPECT_EQ(data->getTotalScore(), c.score + c.bonus) << c.name;
    EXPECT_EQ(data->getClearRank(), c.rank) << c.name;
    EXPECT_EQ(data->isFullCombo(), c.fullCombo) << c.name;
    EXPECT_EQ(data->isExcellent(), c.excellent) << c.name;
  }
  // The note count is the divisor in both formulas, so zero or a negative count gives 0 before any
  // division.
  EXPECT_EQ(PlayData::calcComboBonus(800000, 0, 10), 0);
  EXPECT_EQ(PlayData::calcScore(-1, 5, 0, 0, 0), 0);
}

TEST_F(PlayDataTest, RankFloors) {
  struct Case {
    int64_t score;
    CLEAR_RANK rank;
  };
  // The floors are inclusive: each is listed with the value one below it, which falls to the next
  // rank. E has no floor and takes everything down to 0.
  const Case cases[] = {
      {1000000, RANK_SSS}, {990000, RANK_SSS}, {989999, RANK_SS}, {950000, RANK_SS},
      {949999, RANK_S},    {900000, RANK_S},   {899999, RANK_A},  {800000, RANK_A},
      {799999, RANK_B},    {700000, RANK_B},   {699999, RANK_C},  {600000, RANK_C},
      {599999, RANK_D},    {500000, RANK_D},   {499999, RANK_E},  {0, RANK_E},
  };
  for (const Case& c : cases) {
    // Among plays that were not failed, the kind of result does not change the rank. A failed play
    // gets F even with 1000000 points.
    for (RESULT_TYPE result : {RESULT_CLEARED, RESULT_FULLCOMBO, RESULT_PFC}) {
      EXPECT_EQ(PlayData::scoreToRank(c.score, result), c.rank) << c.score;
    }
    EXPECT_EQ(PlayData::scoreToRank(c.score, RESULT_FAILED), RANK_F) << c.score;
  }
  EXPECT_STREQ(PlayData::rankNodeName(RANK_NO), "NO");
  EXPECT_STREQ(PlayData::rankNodeName(RANK_F), "f");
  EXPECT_STREQ(PlayData::rankNodeName(RANK_SSS), "sss");
  // A value outside the enum gives the same name as no rank, so a bad number cannot index past the
  // known names.
  EXPECT_STREQ(PlayData::rankNodeName(static_cast<CLEAR_RANK>(42)), "NO");
}

TEST_F(PlayDataTest, OutcomeIsTestedFromTheBest) {
  struct Case {
    int64_t notes;
    bool pfc, fullCombo, cleared;
    RESULT_TYPE result;
  };
  // The first flag that is set decides, in the order perfect, full combo, cleared. The note count
  // comes before them all, which is why the last row fails with two flags set.
  const Case cases[] = {
      {100, true, true, true, RESULT_PFC},
      {100, false, true, false, RESULT_FULLCOMBO},  // a full combo stands even below the mark
      {100, false, false, true, RESULT_CLEARED},
      {100, false, false, false, RESULT_FAILED},
      {0, true, true, false, RESULT_FAILED},  // nothing to play is no full combo
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayData::decideResult(c.notes, c.pfc, c.fullCombo, c.cleared), c.result);
  }
}

TEST_F(PlayDataTest, StartsWithTheSampleResultAndNoPackageKey) {
  // The first call creates the object already filled with a sample play, so a reader sees
  // consistent figures even before setResult has run.
  PlayData* data = PlayData::getInstance();
  EXPECT_EQ(data, PlayData::getInstance());
  EXPECT_EQ(data->getMusicId(), 10280001);
  EXPECT_EQ(data->getDifficulty(), DIFFICULTY_NORMAL);
  EXPECT_EQ(data->getNotes(), 912);
  EXPECT_EQ(data->getPerfectCount(), 543);
  EXPECT_EQ(data->getGreatCount(), 321);
  EXPECT_EQ(data->getGoodCount(), 30);
  EXPECT_EQ(data->getMissCount(), 18);
  EXPECT_EQ(data->getMaxCombo(), 743);
  EXPECT_EQ(data->getResult(), RESULT_CLEARED);
  EXPECT_EQ(data->getScore(), 774671);  // 7065 * 100000 / 912
  EXPECT_EQ(data->getClearRank(), RANK_B);
  EXPECT_TRUE(data->getPackageKey().empty());
  EXPECT_FALSE(data->isRetry());
  EXPECT_EQ(data->getPlayCount(), 0);

  data->setMusicId(7);
  data->setRetry(true);
  data->increasePlayCount();
  EXPECT_EQ(data->getPlayCount(), 1);
  // Release discards the changed values, and the next getInstance builds a new object with the
  // sample again. The pointer in data is stale from here on, so the checks fetch the instance
  // anew.
  PlayData::releaseInstance();
  EXPECT_EQ(PlayData::getInstance()->getMusicId(), 10280001);
  EXPECT_FALSE(PlayData::getInstance()->isRetry());
}

}  // namespace
