// HitErrorMeterTest.cpp: the meter's ticks for the last taps, their colours and places,
// and the marker at their mean.
#include "unit/hud/HudTestEnv.h"

#include "scenes/game/HitErrorMeter.h"
#include "scenes/game/Judge.h"

namespace {

// Feeds taps to HitErrorMeter and checks its ticks, their order and the mean marker. addHit puts
// the newest tap at index 0 and updates ticks, mean and marker at once, so no frames are run. Tick
// nodes can exist while hidden, which is why visible ones are counted.
class HitErrorMeterTest : public HudTestEnv {
 protected:
  HitErrorMeter* makeMeter() {
    HitErrorMeter* meter = HitErrorMeter::create();
    EXPECT_NE(meter, nullptr);
    scene->addChild(meter);
    return meter;
  }
  static size_t visibleTicks(const HitErrorMeter* meter) {
    size_t n = 0;
    for (const engine::Node* tick : meter->getTicks()) n += tick->isVisible() ? 1 : 0;
    return n;
  }
};

TEST_F(HitErrorMeterTest, EachTapGetsATickInItsVerdictsColourAtItsError) {
  HitErrorMeter* meter = makeMeter();
  EXPECT_EQ(visibleTicks(meter), 0u);
  EXPECT_FALSE(meter->getMeanMarker()->isVisible());
  const struct {
    hit_record_t hit;
    float x;
    engine::Color4B colour;
  } cases[] = {
      {{JUDGE_PERFECT, -30}, -30.0f, {255, 200, 40, 255}},
      {{JUDGE_GREAT, 60}, 60.0f, {40, 210, 240, 255}},
      {{JUDGE_GOOD, -100}, -100.0f, {90, 210, 110, 255}},
      {{JUDGE_MISS, 240}, HitErrorMeter::HALF_WIDTH, {140, 146, 160, 255}},  // past the window: at its end
  };
  for (const auto& c : cases) meter->addHit(c.hit);
  ASSERT_EQ(visibleTicks(meter), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // Tick 0 shows the last tap added, so it matches cases[3], and tick 3 matches cases[0].
    const auto& c = cases[3 - i];  // newest first
    const engine::Node* tick = meter->getTicks()[i];
    EXPECT_FLOAT_EQ(tick->getPositionX(), c.x) << i;
    EXPECT_EQ(tick->getLook().fill, c.colour) << i;
  }
  EXPECT_GT(meter->getTicks()[0]->getOpacity(), meter->getTicks()[3]->getOpacity()) << "older ticks fade";
  // The miss counts with its full 240 although its tick stops at HALF_WIDTH: 170 / 4 = 42.5, where
  // the marker stands.
  EXPECT_DOUBLE_EQ(meter->getMean(), (-30 + 60 - 100 + 240) / 4.0);
  EXPECT_TRUE(meter->getMeanMarker()->isVisible());
  EXPECT_FLOAT_EQ(meter->getMeanMarker()->getPositionX(), 42.5f);
}

TEST_F(HitErrorMeterTest, OnlyTheLastTwentyTapsAreShownAndAveraged) {
  HitErrorMeter* meter = makeMeter();
  // Of 25 taps the first five are +150; keeping 20 leaves just the -10 ones.
  for (int i = 0; i < 25; ++i) meter->addHit({JUDGE_PERFECT, i < 5 ? 150 : -10});
  EXPECT_EQ(meter->getShownHits().size(), HitErrorMeter::TICK_COUNT);
  EXPECT_EQ(visibleTicks(meter), HitErrorMeter::TICK_COUNT);
  EXPECT_DOUBLE_EQ(meter->getMean(), -10.0) << "the five early taps of +150 have dropped out";
  EXPECT_FLOAT_EQ(meter->getMeanMarker()->getPositionX(), -10.0f);
  // One more tap pushes out one -10, leaving 19 of them: (-190 + 70) / 20 = -6.
  meter->addHit({JUDGE_GREAT, 70});
  EXPECT_FLOAT_EQ(meter->getTicks()[0]->getPositionX(), 70.0f);
  EXPECT_DOUBLE_EQ(meter->getMean(), (19 * -10 + 70) / 20.0);
}

}  // namespace
