// JudgeWindowTest.cpp: timing windows, road scale and lane tests of the judge.
#include <gtest/gtest.h>

#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"

namespace {

// touch = the touch (or current) time, event = the event's time, in ms.
struct TimeCase {
  int64_t touch;
  int64_t event;
  bool light;
  JUDGE expected;
};

TEST(JudgeWindows, HitTestTime) {
  const TimeCase cases[] = {
      // Normal windows, early and late alike inside 170 ms.
      {959, 1000, false, JUDGE_PERFECT},   // 41 early
      {1041, 1000, false, JUDGE_PERFECT},  // 41 late
      {958, 1000, false, JUDGE_GREAT},     // 42
      {1084, 1000, false, JUDGE_GREAT},    // 84
      {915, 1000, false, JUDGE_GOOD},      // 85
      {1127, 1000, false, JUDGE_GOOD},     // 127
      {872, 1000, false, JUDGE_MISS},      // 128 early
      {831, 1000, false, JUDGE_MISS},      // 169 early
      {1169, 1000, false, JUDGE_MISS},     // 169 late
      {830, 1000, false, JUDGE_NONE},      // 170 early: too soon to judge
      {800, 1000, false, JUDGE_NONE},      // 200 early: the note waits
      {1170, 1000, false, JUDGE_MISS},     // 170 late
      {60000, 1000, false, JUDGE_MISS},    // long gone
      // Light windows: no miss window, only "not yet" ahead and miss behind.
      {917, 1000, true, JUDGE_PERFECT},    // 83
      {916, 1000, true, JUDGE_GREAT},      // 84
      {1119, 1000, true, JUDGE_GREAT},     // 119
      {1120, 1000, true, JUDGE_GOOD},      // 120
      {841, 1000, true, JUDGE_GOOD},       // 159
      {840, 1000, true, JUDGE_NONE},       // 160 early
      {1160, 1000, true, JUDGE_MISS},      // 160 late
      {-5000, 1000, true, JUDGE_NONE},
      // Times beyond any play still judge without overflow.
      {INT64_MIN, INT64_MAX, false, JUDGE_NONE},
      {INT64_MAX, INT64_MIN, true, JUDGE_MISS},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(Judge::hitTestTime(c.touch, c.event, c.light), c.expected)
        << "touch " << c.touch << " event " << c.event << (c.light ? " light" : "");
  }
}

class JudgeLanes : public testing::Test {
 protected:
  void SetUp() override { saved = Judge::_degreeRate; }
  void TearDown() override { Judge::_degreeRate = saved; }
  float saved = 0.0f;
};

TEST_F(JudgeLanes, RoadScaleTable) {
  EXPECT_FLOAT_EQ(Judge::_degreeRate, 0.768f);  // before any judge sets it
  const float expected[] = {0.7596154f, 0.7653846f, 0.7692308f, 0.7846154f,
                            0.7980769f, 0.8076923f, 0.8173077f, 0.8307692f,
                            0.8461539f, 0.8615385f, 0.875f};
  for (int i = 0; i < Judge::ROAD_DEGREE_COUNT; ++i) {
    EXPECT_FLOAT_EQ(Judge::degreeRateOf(i), expected[i]) << i;
  }
  // A corrupt stored setting falls back to the nearest end of the table.
  EXPECT_FLOAT_EQ(Judge::degreeRateOf(-3), expected[0]);
  EXPECT_FLOAT_EQ(Judge::degreeRateOf(11), expected[10]);
}

TEST_F(JudgeLanes, HitTestPosUsesAnUnscaledHalfWidth) {
  Judge::_degreeRate = Judge::degreeRateOf(2);
  EXPECT_NEAR(Judge::laneX(0), 184.615f, 1e-3);
  EXPECT_NEAR(Judge::laneX(3), 480.0f, 1e-4);  // the middle lane stays on the centre line
  EXPECT_TRUE(Judge::hitTestPos(40.0f, 0));    // 144.6 from lane 0
  EXPECT_FALSE(Judge::hitTestPos(30.0f, 0));   // 154.6
  EXPECT_TRUE(Judge::hitTestPos(Judge::laneX(6) + 153.5f, 6));
  EXPECT_FALSE(Judge::hitTestPos(Judge::laneX(6) + 153.7f, 6));
  // A touch between two lanes may hit both; the judge picks by distance.
  const float between = (Judge::laneX(2) + Judge::laneX(3)) / 2;
  EXPECT_TRUE(Judge::hitTestPos(between, 2));
  EXPECT_TRUE(Judge::hitTestPos(between, 3));
  EXPECT_FALSE(Judge::hitTestPos(between, 5));

  struct Pos {
    float x, y;
  };
  EXPECT_TRUE(Judge::hitTestPos(Pos{40.0f, 500.0f}, 0));
  EXPECT_EQ(Judge::posToKey(Pos{480.0f, 0.0f}), 3);
}

TEST_F(JudgeLanes, PosToKeyPicksTheNearestLaneAndTiesGoLow) {
  for (int rate : {0, 5, 10}) {
    Judge::_degreeRate = Judge::degreeRateOf(rate);
    for (int key = 0; key < PlayFieldGeometry::LANE_COUNT; ++key) {
      EXPECT_EQ(Judge::posToKey(Judge::laneX(key)), key) << rate;
      EXPECT_EQ(Judge::posToKey(Judge::laneX(key) + 40.0f), key) << rate;
    }
    EXPECT_EQ(Judge::posToKey(-500.0f), 0);
    EXPECT_EQ(Judge::posToKey(5000.0f), 6);
  }
  // With scale 1 the centres are 96 + 128k: x = 416 lies exactly between lanes 2 and 3.
  Judge::_degreeRate = 1.0f;
  EXPECT_EQ(Judge::posToKey(416.0f), 2);
  EXPECT_EQ(Judge::posToKey(416.5f), 3);
}

}  // namespace
