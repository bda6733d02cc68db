// BackGroundControllerTest.cpp: bar and beat scrubbing and the normal/fever switch.
#include "unit/hud/HudTestEnv.h"

#include "layout/Timeline.h"
#include "scenes/game/BackGroundController.h"

namespace {

// Checks the two jobs of BackGroundController::update: its flag switches between the normal and
// fever loops, and its two rates scrub the bar and beat timelines. Switching runs over frames, so
// those tests step the director and look at the status animation; scrubbing shows at once, without
// a frame.
class BackGroundControllerTest : public HudTestEnv {
 protected:
  BackGroundController* make() {
    BackGroundController* bg = BackGroundController::create();
    EXPECT_NE(bg, nullptr);
    scene->addChild(bg);
    return bg;
  }
  static engine::Timeline* timelineOf(BackGroundController* bg, const char* child) {
    // The cast is unchecked: the child must exist and its first action must be a Timeline.
    return static_cast<engine::Timeline*>(Utils::getFirstAction(bg->getBackground()->getChildByName(child)));
  }
};

TEST_F(BackGroundControllerTest, StartsInNormalAndSwitchesOnlyFromTheLoops) {
  BackGroundController* bg = make();
  frames(12);  // normal_in (10 frames) is over
  EXPECT_TRUE(bg->isNormal());
  bg->update(true, 0, 0);  // clear: normal_out, then fever_in, then fever_loop
  EXPECT_FALSE(bg->isNormal());
  EXPECT_TRUE(Utils::isBetweenAnimation(bg->getStatusAnimation(), "normal_out"));
  frames(5);
  bg->update(false, 0, 0);  // ignored in the transition
  frames(6);
  EXPECT_TRUE(Utils::isBetweenAnimation(bg->getStatusAnimation(), "fever_in"));
  frames(11);
  EXPECT_TRUE(bg->isFever());
  bg->update(true, 0, 0);  // stays in fever
  frames(3);
  EXPECT_TRUE(bg->isFever());
  bg->update(false, 0, 0);
  // The way back gets as many frames as the way in took above: 5 + 6 + 11 = 22.
  frames(22);
  EXPECT_TRUE(bg->isNormal());
}

TEST_F(BackGroundControllerTest, BarAndBeatPauseAtTheirPhases) {
  BackGroundController* bg = make();
  // The rate scales to a frame: 0.5 of the bar's 60 is 30, and 0.25 of the beat's 40 is 10. Below,
  // 1.7 is held to the last frame and -1 to frame 0.
  bg->update(false, 0.5f, 0.25f);
  EXPECT_EQ(timelineOf(bg, "bar")->getCurrentFrame(), 30);
  EXPECT_EQ(timelineOf(bg, "beat")->getCurrentFrame(), 10);
  bg->update(false, 1.7f, -1.0f);
  EXPECT_EQ(timelineOf(bg, "bar")->getCurrentFrame(), 60);
  EXPECT_EQ(timelineOf(bg, "beat")->getCurrentFrame(), 0);
  EXPECT_FALSE(timelineOf(bg, "bar")->isPlaying());
}

TEST_F(BackGroundControllerTest, WithoutStatusBarOrBeatNothingSwitches) {
  // The skin must change before make(), because create() loads the background.
  useSkin("plain");
  BackGroundController* bg = make();
  ASSERT_NE(bg->getBackground(), nullptr);
  bg->update(true, 0.5f, 0.5f);
  frames(30);
  EXPECT_FALSE(bg->isNormal());
  EXPECT_FALSE(bg->isFever());
  EXPECT_EQ(bg->getStatusAnimation(), nullptr);
}

}  // namespace
