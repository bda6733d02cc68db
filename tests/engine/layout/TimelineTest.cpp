// TimelineTest.cpp: playback of named ranges, hooks, looping and frame values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Scene.h"
#include "layout/LayoutReader.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/LoadingBar.h"

using namespace engine;

namespace {

// Plays the timeline of dialog.csb on a running scene and checks its frame number, the node values
// it sets and the callbacks it fires. SetUp starts a scene, loads the layout, attaches the root
// and runs the timeline as an action on it, so each later main-loop step advances it. Tests then
// choose a range by name or by frame numbers and step the director by hand, without waiting for
// real time. The expected numbers depend on "open" covering frames 0 to 20 and "loop" 21 to 60.
class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::getInstance()->addSearchPath(testing_support::dataPath("layouts"));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // This step comes before the timeline is attached, so it does not move the timeline on.
    frame();
    root = LayoutReader::createNodeWithTimeline("dialog.csb", &timeline);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use root
    // without checking it again.
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    root->runAction(timeline);
  }
  void TearDown() override { testing_support::resetEngine(); }
  // One sixtieth of a second is one timeline frame here, so frames(10) after frame 0 lands on
  // frame 10.
  static void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  Node* root = nullptr;
  Timeline* timeline = nullptr;
};

}  // namespace

TEST_F(TimelineTest, PlaysANamedAnimationOnceAndFiresHooks) {
  std::vector<std::string> hooks;
  timeline->setLastFrameCallFunc([&] { hooks.push_back("last@" + std::to_string(timeline->getCurrentFrame())); });
  timeline->setAnimationEndCallFunc("open", [&] { hooks.push_back("open end"); });
  timeline->play("open", false);
  Node* dialog = root->getChildByName("dialog");
  EXPECT_FLOAT_EQ(dialog->getScaleX(), 0.5f);  // frame 0 applied at once
  frames(10);
  EXPECT_EQ(timeline->getCurrentFrame(), 10);
  // Halfway through the 20 frames the scale is halfway from 0.5 to 1.
  EXPECT_FLOAT_EQ(dialog->getScaleX(), 0.75f);
  EXPECT_EQ(dialog->getOpacity(), 255);
  EXPECT_FALSE(root->getChildByPath("dialog/single")->isVisible());  // visible keys do not tween
  frames(10);
  EXPECT_TRUE(root->getChildByPath("dialog/single")->isVisible());
  // Both callbacks fire in the step that reaches frame 20, the one for the named animation before
  // the general one.
  EXPECT_EQ((std::vector<std::string>{"open end", "last@20"}), hooks);
  EXPECT_FALSE(timeline->isPlaying());
  frames(10);
  EXPECT_EQ(timeline->getCurrentFrame(), 20);  // stays on the last frame
  EXPECT_EQ(hooks.size(), 2u);
}

TEST_F(TimelineTest, LastFrameHookChainsTheNextAnimation) {
  // The usual screen pattern: "open" once, then "loop" for ever.
  int laps = 0;
  // Called at the end of either range, so it tells them apart by frame: 20 is the end of "open",
  // anything else counts as a lap of "loop". It starts the next range from inside the callback.
  timeline->setLastFrameCallFunc([&] {
    if (timeline->getCurrentFrame() == 20) {
      timeline->play("loop", true);
    } else {
      ++laps;
    }
  });
  timeline->play("open", false);
  frames(20);
  EXPECT_EQ(timeline->getCurrentFrame(), 21);  // "loop" started at its first frame
  EXPECT_TRUE(timeline->isLooping());
  // Frame 21 was applied without using up a step, so 39 more steps reach 60.
  frames(39);
  EXPECT_EQ(timeline->getCurrentFrame(), 60);
  EXPECT_EQ(laps, 1);
  auto* bar = dynamic_cast<LoadingBar*>(root->getChildByPath("dialog/bar"));
  EXPECT_FLOAT_EQ(bar->getPercent(), 100);
  frames(1);
  EXPECT_EQ(timeline->getCurrentFrame(), 21);  // wrapped
  EXPECT_FLOAT_EQ(bar->getPercent(), 0);
  // From 21, step 39 reaches 60 and counts the second lap; step 40 wraps to 21 again.
  frames(40);
  EXPECT_EQ(laps, 2);
}

TEST_F(TimelineTest, GotoFrameAndPauseHoldsTheFrame) {
  timeline->gotoFrameAndPause(15);
  frames(30);
  EXPECT_EQ(timeline->getCurrentFrame(), 15);
  EXPECT_FALSE(timeline->isPlaying());
  Node* title = root->getChildByPath("dialog/txtTitle");
  EXPECT_EQ(title->getColor(), Color3B(0, 0, 0));  // "none" holds the key until the next one
  timeline->gotoFrameAndPlay(30, 40, false);
  // The jump applies the values of frame 30 at once, before any step has run.
  EXPECT_EQ(title->getColor(), Color3B(255, 128, 0));
  frames(5);
  EXPECT_EQ(timeline->getCurrentFrame(), 35);
  timeline->pause();
  frames(5);
  EXPECT_EQ(timeline->getCurrentFrame(), 35);
  timeline->resume();
  // 100 steps from frame 35 would go far past the end, but a range that does not loop stops at 40.
  frames(100);
  EXPECT_EQ(timeline->getCurrentFrame(), 40);
}

TEST_F(TimelineTest, LongFrameCatchesUpWithoutSkippingHooks) {
  int ends = 0;
  timeline->setAnimationEndCallFunc("open", [&] { ++ends; });
  timeline->play("open", true);
  Director::getInstance()->mainLoop(0.5f);  // 30 frames in one step: one lap and a bit
  EXPECT_EQ(ends, 1);
  // Of the 30 steps, 20 reach frame 20 and fire the end callback, one wraps to frame 0, and the
  // remaining 9 lead to frame 9.
  EXPECT_EQ(timeline->getCurrentFrame(), 9);
}

TEST_F(TimelineTest, HookThatStopsTheTimelineIsSafe) {
  // The callback removes the very action that is calling it. It fires at step 20, and five more
  // steps follow to show that nothing goes on running.
  timeline->setLastFrameCallFunc([&] { root->stopAllActions(); });
  timeline->play("open", true);
  frames(25);
  EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(TimelineTest, UnknownAnimationChangesNothing) {
  timeline->gotoFrameAndPause(7);
  EXPECT_FALSE(timeline->isAnimationInfoExists("close"));
  // An unknown name must leave both the frame and the paused state as they were.
  timeline->play("close", false);
  EXPECT_EQ(timeline->getCurrentFrame(), 7);
  EXPECT_FALSE(timeline->isPlaying());
}
