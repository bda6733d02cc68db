// LayoutHelpersTest.cpp: layouts with timelines, animation ranges, text fitting,
// touch swallowing, the blocker and the loading indicator.
#include "base/Node.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace {

// Loads the game's real layouts under a bare root node and checks what the helpers do to the node
// tree and to the timelines running on it. Each test starts with a fresh root and the search paths
// set, since layouts are found through them, and ends with an engine reset. Timelines are mostly
// reached as the first action of a node, and their position is judged by named frame ranges rather
// than by elapsed time. Several tests end with null arguments, which the helpers have to accept.
class LayoutHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance()->setSearchPaths(
        {testing_support::dataPath("platform"), testing_support::dataPath("platform/res")});
    root = engine::Node::create();
    // Keeps the root alive beyond the autorelease pool; TearDown releases it before the engine is
    // reset.
    root->retain();
  }
  void TearDown() override {
    root->release();
    testing_support::resetEngine();
  }
  engine::Node* root = nullptr;
};

TEST_F(LayoutHelpers, LayoutWithTimelineRunsFromFrameZero) {
  engine::Timeline* timeline = nullptr;
  engine::Node* node = Utils::createCSNodeWithTimeline(Common::LOADING_LAYOUT, &timeline);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(timeline, nullptr);
  root->addChild(node);
  // The timeline runs as an action of the node, which is how code that holds only the node can
  // find it again.
  EXPECT_EQ(Utils::getFirstAction(node), timeline);
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_EQ(timeline->getCurrentFrame(), 0);
  EXPECT_TRUE(Utils::isBetweenAnimation(timeline, "in"));
  EXPECT_FALSE(Utils::isBetweenAnimation(timeline, "loop"));
  timeline->gotoFrameAndPause(29);
  EXPECT_TRUE(Utils::isBetweenAnimation(timeline, "in"));  // end frame included
  // The ranges meet without a gap or overlap at this point: 29 is still in "in", and 30 is already
  // in "loop".
  timeline->gotoFrameAndPause(30);
  EXPECT_TRUE(Utils::isBetweenAnimation(timeline, "loop"));
  EXPECT_FALSE(Utils::isBetweenAnimation(timeline, "missing"));
  EXPECT_FALSE(Utils::isBetweenAnimation(nullptr, "loop"));

  // An invalid but non-null value that is never dereferenced: finding null afterwards proves that
  // the failed call itself cleared the pointer.
  engine::Timeline* none = reinterpret_cast<engine::Timeline*>(1);
  EXPECT_EQ(Utils::createCSNodeWithTimeline("no/such.csb", &none), nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(Utils::createCSNode(Common::BLOCKER_LAYOUT), nullptr);
  EXPECT_NE(Utils::createTimeLine(Common::LOADING_CIRCLE_LAYOUT), nullptr);
}

TEST_F(LayoutHelpers, TextIsSqueezedOnlyWhenWiderThanTheLimit) {
  // The headless font metrics make every Latin character half the font size wide.
  engine::Text* wide = engine::Text::create(std::string(25, 'x'), "", 20);   // 250 wide
  engine::Text* narrow = engine::Text::create(std::string(15, 'x'), "", 20);  // 150 wide
  // The scales expected below rest on this width, so the test stops here if the font metrics
  // differ.
  ASSERT_FLOAT_EQ(wide->getContentSize().width, 250);
  Utils::setTextLimitWidth(wide, 200);
  // 200 / 250 = 0.8.
  EXPECT_FLOAT_EQ(wide->getScaleX(), 0.8f);
  // The text fits, so its old scale has to be replaced by 1, not kept or multiplied.
  narrow->setScaleX(0.5f);
  Utils::setTextLimitWidth(narrow, 200);
  EXPECT_FLOAT_EQ(narrow->getScaleX(), 1.0f);
  wide->setString("short");
  // "short" is 50 wide, so the squeeze left from the longer text is undone. Call the helper again
  // after each change of text.
  Utils::setTextLimitWidth(wide, 200);
  EXPECT_FLOAT_EQ(wide->getScaleX(), 1.0f);

  engine::Button* button = engine::Button::create();
  button->setTitleFontSize(20);
  button->setTitleText(std::string(40, 'x'));  // 400 wide
  Utils::setButtonTitleLimitWidth(button, 100);
  // 100 / 400 = 0.25, applied to the title's own renderer.
  EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScaleX(), 0.25f);
  Utils::setTextLimitWidth(nullptr, 10);
  Utils::setButtonTitleLimitWidth(nullptr, 10);
}

TEST_F(LayoutHelpers, SwallowTouchesReachesWidgetsOnly) {
  engine::Node* group = engine::Node::create();
  engine::Button* button = engine::Button::create();
  engine::Text* text = engine::Text::create("a", "", 20);
  root->addChild(group);
  group->addChild(button);
  button->addChild(text);
  // The root and the group are plain nodes without the setting, yet the walk has to pass through
  // them to the button, and through the button to the text inside it.
  Utils::setSwallowTouches(root, false);
  EXPECT_FALSE(button->isSwallowTouches());
  EXPECT_FALSE(text->isSwallowTouches());
  Utils::setSwallowTouches(group, true);
  EXPECT_TRUE(button->isSwallowTouches());
  Utils::setSwallowTouches(nullptr, true);
}

TEST_F(LayoutHelpers, BlockerCoversTheLayerAndLoops) {
  engine::Node* blocker = Common::openBlocker(root);
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->getParent(), root);
  // Yields null if the first action is not a timeline, which the next assertion catches.
  auto* timeline = dynamic_cast<engine::Timeline*>(Utils::getFirstAction(blocker));
  ASSERT_NE(timeline, nullptr);
  EXPECT_TRUE(timeline->isLooping());
  EXPECT_TRUE(Utils::isBetweenAnimation(timeline, "loop"));
  Common::closeBlocker(blocker);
  // Closing takes the blocker off its parent, so no separate removal is needed.
  EXPECT_EQ(root->getChildrenCount(), 0u);
  Common::closeBlocker(nullptr);
}

TEST_F(LayoutHelpers, LoadingIndicatorLoopsAndShowsTheRate) {
  engine::Node* loading = Utils::createCSNode(Common::LOADING_LAYOUT);
  ASSERT_NE(loading, nullptr);
  root->addChild(loading);
  // Moves the indicator straight to its repeating part, whereas the layout's timeline would
  // otherwise begin with "in".
  Common::setupLoading(loading);
  auto* loop = dynamic_cast<engine::Timeline*>(Utils::getFirstAction(loading));
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->isLooping());
  EXPECT_TRUE(Utils::isBetweenAnimation(loop, "loop"));
  // The circle is a nested layout with a timeline of its own, which has to be started separately
  // from the outer one.
  auto* rotate = dynamic_cast<engine::Timeline*>(Utils::getFirstAction(loading->getChildByPath("area/circle")));
  ASSERT_NE(rotate, nullptr);
  EXPECT_TRUE(rotate->isLooping());
  EXPECT_TRUE(Utils::isBetweenAnimation(rotate, "rotate"));

  // The rate is a fraction of 1 and the bar counts in percent, so 0.5 becomes 50.
  Common::setLoadingBarRate(loading, 0.5f);
  auto* bar = dynamic_cast<engine::LoadingBar*>(loading->getChildByName("progress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->getPercent(), 50.0f);
  Common::setLoadingBarRate(root, 0.5f);  // no bar: nothing happens
  Common::setupLoading(nullptr);
}

}  // namespace
