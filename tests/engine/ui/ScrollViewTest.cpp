// ScrollViewTest.cpp: drag within bounds, hand-over from buttons, inertia,
// jumps and timed scrolls, the wheel, and the events they report.
#include <algorithm>
#include <vector>

#include "UiTestScene.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

using namespace engine;
using ui_test::UiTest;

namespace {

class ScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = ScrollView::create();
    view->setContentSize(Size(200, 300));
    view->setInnerContainerSize(Size(200, 1000));
    scene->addChild(view);
    view->addEventListener([this](Ref*, ScrollView::EventType t) { events.push_back(t); });
  }
  int count(ScrollView::EventType t) const { return int(std::count(events.begin(), events.end(), t)); }
  float innerY() const { return view->getInnerContainerPosition().y; }

  ScrollView* view = nullptr;
  std::vector<ScrollView::EventType> events;
};

}  // namespace

TEST_F(ScrollViewTest, StartsAtTheTopAndDragsWithinBounds) {
  EXPECT_FLOAT_EQ(innerY(), -700);  // the top of the content at the top of the view
  touch(TouchPhase::Began, 100, 100);
  touch(TouchPhase::Moved, 100, 104);  // under the threshold: nothing moves
  EXPECT_FLOAT_EQ(innerY(), -700);
  touch(TouchPhase::Moved, 100, 300);
  EXPECT_FLOAT_EQ(innerY(), -500);  // once past the threshold, by the whole way from the press
  EXPECT_GT(count(ScrollView::EventType::CONTAINER_MOVED), 0);
  EXPECT_GT(count(ScrollView::EventType::SCROLLING), 0);
  touch(TouchPhase::Moved, 100, 2000);
  EXPECT_FLOAT_EQ(innerY(), 0);  // clamped at the bottom of the content
  EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_BOTTOM), 1);
  touch(TouchPhase::Ended, 100, 2000);
}

TEST_F(ScrollViewTest, DraggingOverAButtonScrollsInsteadOfClicking) {
  Button::setDefaultClickHandler(nullptr);
  Button* row = Button::create();
  row->setContentSize(Size(200, 100));
  row->setPosition(100, 950);  // near the top of the content: visible at y 250
  view->addChild(row);
  int clicks = 0;
  row->addClickEventListener([&](Ref*) { ++clicks; });
  tap(100, 250);
  EXPECT_EQ(clicks, 1);
  touch(TouchPhase::Began, 100, 250);
  touch(TouchPhase::Moved, 100, 230);
  touch(TouchPhase::Moved, 100, 250);  // back over the button: still no click
  touch(TouchPhase::Ended, 100, 250);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(innerY(), -700);
  EXPECT_EQ(count(ScrollView::EventType::SCROLLING_ENDED), 1);
}

TEST_F(ScrollViewTest, NonSwallowingChildDoesNotDoubleTheDrag) {
  // A thumbnail check box that lets touches through: the scroll view hears the
  // press from the box and from its own listener, and must move once.
  CheckBox* box = CheckBox::create();
  box->setContentSize(Size(200, 100));
  box->setPosition(100, 950);
  box->setSwallowTouches(false);
  view->addChild(box);
  touch(TouchPhase::Began, 100, 250);
  touch(TouchPhase::Moved, 100, 200);
  touch(TouchPhase::Moved, 100, 150);
  EXPECT_FLOAT_EQ(innerY(), -700);  // already at the top: cannot move further up
  touch(TouchPhase::Moved, 100, 250);
  touch(TouchPhase::Moved, 100, 300);
  EXPECT_FLOAT_EQ(innerY(), -550);  // 150 up from the lowest point, not twice that
  touch(TouchPhase::Ended, 100, 300);
  EXPECT_FALSE(box->isSelected());  // a drag is not a click
  // The game's own scroll test on such boxes compares these two.
  EXPECT_FLOAT_EQ(box->getTouchEndPosition().y - box->getTouchBeganPosition().y, 50);
}

TEST_F(ScrollViewTest, ClippedChildrenAreNotHit) {
  Button* row = Button::create();
  row->setContentSize(Size(200, 100));
  row->setPosition(100, 100);  // content y 100 sits 600 below the view
  view->addChild(row);
  int clicks = 0;
  row->addClickEventListener([&](Ref*) { ++clicks; });
  tap(100, -600);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollViewTest, FlickKeepsMovingThenStops) {
  touch(TouchPhase::Began, 100, 50);
  for (int i = 1; i <= 5; ++i) {
    touch(TouchPhase::Moved, 100, 50 + 20.0f * i);
    frame();
  }
  touch(TouchPhase::Ended, 100, 150);
  float released = innerY();
  frame();
  EXPECT_GT(innerY(), released);  // still moving
  for (int i = 0; i < 600 && view->isAutoScrolling(); ++i) frame();
  EXPECT_FALSE(view->isAutoScrolling());
  float rest = innerY();
  frame();
  EXPECT_FLOAT_EQ(innerY(), rest);
  EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
}

TEST_F(ScrollViewTest, JumpAndTimedScrollToTop) {
  view->setInnerContainerPosition(Vec2(0, -100));
  events.clear();
  view->scrollToTop(0.5f, false);
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_NEAR(innerY(), -400, 15);  // half way after half the time
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FLOAT_EQ(innerY(), -700);
  EXPECT_EQ(count(ScrollView::EventType::SCROLL_TO_TOP), 1);
  EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
  view->setInnerContainerPosition(Vec2(0, 0));
  view->jumpToTop();
  EXPECT_FLOAT_EQ(innerY(), -700);
}

TEST_F(ScrollViewTest, WheelScrollsOnlyWhenOverTheView) {
  auto* dispatcher = TouchDispatcher::getInstance();
  dispatcher->dispatchMouseWheel(Vec2(500, 100), -1);
  EXPECT_FLOAT_EQ(innerY(), -700);
  dispatcher->dispatchMouseWheel(Vec2(100, 100), -2);  // towards the user: further down the content
  EXPECT_FLOAT_EQ(innerY(), -700 + 2 * ScrollView::WHEEL_STEP);
}

TEST_F(ScrollViewTest, InnerSizeNeverSmallerThanTheView) {
  view->setInnerContainerSize(Size(10, 10));
  EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
  EXPECT_FLOAT_EQ(innerY(), 0);
}

// Children added to the view live in its inner container; look-ups find them there.
TEST_F(ScrollViewTest, TypedLookUpsReachTheInnerContainer) {
  Text* comment = Text::create();
  view->addChild(comment);
  comment->setName("txtComment");
  view->setName("scroll");
  EXPECT_EQ(comment->getParent(), view->getInnerContainer());
  EXPECT_EQ(view->getChildByName<Text>("txtComment"), comment);
  EXPECT_EQ(scene->getChildByPath<Text>("scroll/txtComment"), comment);
  EXPECT_EQ(view->getChildByName<Button>("txtComment"), nullptr);
}
