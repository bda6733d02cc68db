// ComboEventTest.cpp: milestone discovery and the out -> in -> loop chain.
#include "unit/hud/HudTestEnv.h"

#include "layout/Timeline.h"

namespace {

// Runs one timeline with combo milestones through ComboEvent and checks which milestone it picks
// and which animation plays. regist finds the milestones and rests the timeline in the loop of 0;
// update then picks a target, and the frames carry the animation from out through in to loop. The
// recorded milestone changes inside update, while the animation needs frames to catch up.
class ComboEventTest : public HudTestEnv {
 protected:
  void SetUp() override {
    HudTestEnv::SetUp();
    holder = engine::Node::create();
    scene->addChild(holder);
    timeline = Utils::createTimeLine("combo/combo_event.csb");
    ASSERT_NE(timeline, nullptr);
    holder->runAction(timeline);
    host.comboEvent->regist(timeline);
  }
  bool in(const char* name) const { return Utils::isBetweenAnimation(timeline, name); }

  engine::Node* holder = nullptr;
  engine::Timeline* timeline = nullptr;
};

TEST_F(ComboEventTest, RegistersOnlyCompleteMilestonesAndRests) {
  ASSERT_EQ(host.comboEvent->getEvents().size(), 1u);
  // 30 lacks its out animation.
  EXPECT_EQ(host.comboEvent->getEvents()[0].milestones, (std::vector<int>{0, 10, 20}));
  EXPECT_TRUE(in("combo0000_loop"));
  EXPECT_TRUE(timeline->isLooping());
}

TEST_F(ComboEventTest, CrossingAMilestonePlaysOutThenInThenLoop) {
  // The target is the highest registered milestone not above the combo: 19 gives 10, 25 gives 20,
  // and 45 still gives 20.
  host.comboEvent->update(19);
  EXPECT_EQ(host.comboEvent->getEvents()[0].current, 10);
  frames(12);  // out of 0 and in of 10 (5 frames each) are over
  EXPECT_TRUE(in("combo0010_loop"));
  host.comboEvent->update(25);  // 20 is the target, set at once
  EXPECT_EQ(host.comboEvent->getEvents()[0].current, 20);
  EXPECT_TRUE(in("combo0010_out"));
  frames(6);
  EXPECT_TRUE(in("combo0020_in"));
  frames(6);
  EXPECT_TRUE(in("combo0020_loop"));
  frames(12);
  EXPECT_TRUE(in("combo0020_loop"));  // looping, no further hooks
  host.comboEvent->update(45);        // past 30, which is not registered
  EXPECT_EQ(host.comboEvent->getEvents()[0].current, 20);
}

TEST_F(ComboEventTest, ABreakReturnsToMilestoneZero) {
  host.comboEvent->update(12);
  frames(12);
  // A falling combo takes the same path as a rising one: the out animation of 10 plays before the
  // loop of 0 is reached.
  host.comboEvent->update(0);
  EXPECT_EQ(host.comboEvent->getEvents()[0].current, 0);
  EXPECT_TRUE(in("combo0010_out"));
  frames(12);
  EXPECT_TRUE(in("combo0000_loop"));
}

TEST_F(ComboEventTest, ATimelineWithoutMilestonesIsNotRecorded) {
  engine::Timeline* plain = Utils::createTimeLine("bg/bar.csb");
  holder->runAction(plain);
  host.comboEvent->regist(plain);
  // A null timeline is accepted and adds no entry; the one event counted below is the timeline
  // from SetUp.
  host.comboEvent->regist(nullptr);
  EXPECT_EQ(host.comboEvent->getEvents().size(), 1u);
}

}  // namespace
