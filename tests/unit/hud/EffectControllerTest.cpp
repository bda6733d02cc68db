// EffectControllerTest.cpp: per-lane effects and words, the hold loop, switches and bad lanes,
// and the lanes every part of the field places at one centre each.
#include "unit/hud/HudTestEnv.h"

#include "layout/Timeline.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/FlyText.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/JudgeEffect.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/RoadController.h"
#include "scenes/game/SequenceObject.h"

namespace {

class EffectControllerTest : public HudTestEnv {
 protected:
  EffectController* make() {
    GameWorld* world = GameWorld::create();
    EXPECT_NE(world, nullptr);
    scene->addChild(world);
    return world->getEffectController();
  }
  static std::vector<std::string> visible(JudgeEffect* effect) {
    std::vector<std::string> names;
    for (const char* name : {"hold", "perfect", "great", "good", "miss"}) {
      if (effect->getPicture(name)->isVisible()) names.push_back(name);
    }
    return names;
  }
  static std::string word(FlyText* text) {
    for (const char* name : {"perfect", "great", "good", "miss"}) {
      if (text->getPicture(name)->isVisible()) return name;
    }
    return "";
  }
};

TEST_F(EffectControllerTest, LanesSitAcrossTheJudgeLine) {
  EffectController* effects = make();
  EXPECT_FLOAT_EQ(effects->getPositionY(), 162.0f);
  EXPECT_FLOAT_EQ(effects->getJudgeEffect(0)->getPositionX(), -384.0f);
  EXPECT_FLOAT_EQ(effects->getFlyText(6)->getPositionX(), 384.0f);
  auto* world = static_cast<GameWorld*>(effects->getParent()->getParent());
  world->setDegree(-40);
  EXPECT_FLOAT_EQ(world->getRoadNode()->getRotation3D().x, -40.0f);
  EXPECT_FLOAT_EQ(effects->getRotation3D().x, 40.0f);  // turned back to face the viewer
  // Fitted to the judge's lanes the road narrows across; the hits keep their proportions.
  world->setLaneScale(Judge::degreeRateOf(5));
  const float roadScaleX = world->getRoadNode()->getScaleX();
  EXPECT_LT(roadScaleX, 1.0f);
  EXPECT_FLOAT_EQ(roadScaleX * effects->getJudgeEffect(0)->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(roadScaleX * effects->getFlyText(6)->getScaleX(), 1.0f);
}

TEST_F(EffectControllerTest, LongHeadLoopsHoldUntilTheNextVerdict) {
  EffectController* effects = make();
  effects->playEffect(2, JUDGE_PERFECT, true);
  EXPECT_EQ(visible(effects->getJudgeEffect(2)), (std::vector<std::string>{"hold", "perfect"}));
  EXPECT_TRUE(effects->getJudgeEffect(2)->getAnimation("hold")->isLooping());
  EXPECT_EQ(word(effects->getFlyText(2)), "perfect");
  effects->playEffect(2, JUDGE_GREAT, false);  // the end of the long note
  EXPECT_EQ(visible(effects->getJudgeEffect(2)), (std::vector<std::string>{"great"}));
  EXPECT_EQ(word(effects->getFlyText(2)), "great");
  effects->playEffect(2, JUDGE_MISS, true);  // a missed head has no hold
  EXPECT_EQ(visible(effects->getJudgeEffect(2)), (std::vector<std::string>{"miss"}));
  effects->playEffect(2, JUDGE_NONE, false);
  EXPECT_TRUE(visible(effects->getJudgeEffect(2)).empty());
  EXPECT_EQ(word(effects->getFlyText(2)), "");
}

TEST_F(EffectControllerTest, KeysOutsideTheLanesShowNothing) {
  EffectController* effects = make();
  for (int key : {7, 13, -1, -7}) effects->playEffect(key, JUDGE_PERFECT, false);
  for (int lane = 0; lane < 7; ++lane) {
    EXPECT_TRUE(visible(effects->getJudgeEffect(lane)).empty()) << lane;
    EXPECT_EQ(word(effects->getFlyText(lane)), "") << lane;
  }
}

TEST_F(EffectControllerTest, EffectsOffLeavesOnlyTheWords) {
  setParam(PlayerSettings::VISIBLE_EFFECT, 0);
  EffectController* effects = make();
  effects->playEffect(4, JUDGE_GOOD, false);
  EXPECT_FALSE(effects->getJudgeEffect(4)->isVisible());
  EXPECT_TRUE(visible(effects->getJudgeEffect(4)).empty());
  EXPECT_EQ(word(effects->getFlyText(4)), "good");
}

TEST_F(EffectControllerTest, LaneFlashFollowsItsSwitch) {
  RoadController* road = RoadController::create();
  scene->addChild(road);
  EXPECT_FLOAT_EQ(road->getLane(3)->getPositionX(), 480.0f);
  road->openLane(3);
  EXPECT_TRUE(road->getLaneAnimation(3)->isPlaying());
  road->openLane(7);
  road->openLane(-1);
  EXPECT_FALSE(road->getLaneAnimation(0)->isPlaying());
  // The road is stretched to the whole road length.
  EXPECT_FLOAT_EQ(road->getRoad()->getChildByName("surface")->getContentSize().height, 3072.0f);

  setParam(PlayerSettings::VISIBLE_LANE_EFFECT, 0);
  RoadController* plain = RoadController::create();
  scene->addChild(plain);
  plain->openLane(3);
  EXPECT_FALSE(plain->getLaneAnimation(3)->isPlaying());
  EXPECT_FALSE(plain->getLane(3)->isVisible());
}

// One lane model: the lane flashes, the hits, the notes, an untilted judge and the lane keys
// outside a play all put lane k on the same centre (a lane key at rest on a road as wide as the
// design area).
TEST_F(EffectControllerTest, EveryPartPutsEachLaneOnTheSameCentre) {
  EffectController* effects = make();
  RoadController* road = RoadController::create();
  scene->addChild(road);
  const float savedRate = Judge::_degreeRate;
  Judge::_degreeRate = 1.0f;
  const float centres[] = {96, 224, 352, 480, 608, 736, 864};
  for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) {
    const float centre = centres[k];
    EXPECT_FLOAT_EQ(SequenceObject::keyToX(k), centre) << k;
    EXPECT_FLOAT_EQ(road->getLane(k)->getPositionX(), centre) << k;
    EXPECT_FLOAT_EQ(effects->getPositionX() + effects->getJudgeEffect(k)->getPositionX(), centre) << k;
    EXPECT_FLOAT_EQ(effects->getPositionX() + effects->getFlyText(k)->getPositionX(), centre) << k;
    EXPECT_FLOAT_EQ(Judge::laneX(k), centre) << k;
    EXPECT_FLOAT_EQ(PlayFieldGeometry::restingLaneX(k), centre) << k;
  }
  Judge::_degreeRate = savedRate;
  EXPECT_FLOAT_EQ(PlayFieldGeometry::RESTING_LANE_Y, 81.0f);
}

}  // namespace
