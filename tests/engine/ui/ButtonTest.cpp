// ButtonTest.cpp: click rules, the default click handler and looks by state.
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "base/PictureSizes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"

using namespace engine;
using ui_test::UiTest;

namespace {

// Fixture for buttons placed in the test scene. The default click handler is static and outlives a
// single test, so it is cleared after each one.
class ButtonTest : public UiTest {
 protected:
  // Handlers set by the tests capture local variables by reference. One left installed would be
  // copied into the next test's buttons and write to variables that are gone.
  void TearDown() override {
    Button::setDefaultClickHandler(nullptr);
    UiTest::TearDown();
  }
  // The three picture names differ so that a test can tell the normal, pressed and disabled looks
  // apart through getLook.
  Button* makeButton(float x, float y) {
    Button* b = Button::create("n.png", "p.png", "d.png");
    b->setContentSize(Size(100, 50));
    b->setPosition(x, y);  // centred anchor: covers x-50..x+50, y-25..y+25
    scene->addChild(b);
    return b;
  }
};

}  // namespace

TEST_F(ButtonTest, ReleaseInsideClicksAfterTheOtherListeners) {
  std::vector<std::string> calls;
  // This has to come before makeButton, since a button takes the default handler when it is
  // constructed.
  Button::setDefaultClickHandler([&](Button*) { calls.push_back("default"); });
  Button* b = makeButton(200, 200);
  b->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
    // Any further event type is logged as "other", so an unexpected one breaks the exact list
    // compared at the end.
    calls.push_back(t == Widget::TouchEventType::BEGAN ? "began" : t == Widget::TouchEventType::ENDED ? "ended" : "other");
  });
  b->addClickEventListener([&](Ref*) { calls.push_back("click"); });
  touch(TouchPhase::Began, 200, 200);
  EXPECT_EQ(b->getLook().picture, "p.png");
  // The release is 10 units off the press on both axes, still within the half size of 50 by 25, so
  // it counts as inside.
  touch(TouchPhase::Ended, 210, 210);
  EXPECT_EQ(b->getLook().picture, "n.png");
  EXPECT_EQ((std::vector<std::string>{"began", "ended", "click", "default"}), calls);
}

TEST_F(ButtonTest, DefaultHandlerIsCopiedAtConstruction) {
  int first = 0, second = 0;
  Button::setDefaultClickHandler([&](Button*) { ++first; });
  // The buttons are 100 wide and 200 apart, covering x 50 to 150, 250 to 350 and 450 to 550, so
  // each tap reaches one button.
  Button* early = makeButton(100, 100);
  Button::setDefaultClickHandler([&](Button*) { ++second; });
  Button* late = makeButton(300, 100);
  Button* own = makeButton(500, 100);
  own->setClickHandler(nullptr);  // a screen may silence one button
  tap(100, 100);
  tap(300, 100);
  tap(500, 100);
  // The third tap adds to neither counter, which shows that the null handler replaced the copied
  // default.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  (void)early;
  (void)late;
}

TEST_F(ButtonTest, NoClickWhenReleasedOutsideDisabledOrHidden) {
  int clicks = 0;
  Button* b = makeButton(200, 200);
  b->addClickEventListener([&](Ref*) { ++clicks; });
  struct Case {
    const char* what;
    float endX;
    bool enabled;
    bool visible;
  } cases[] = {
      {"dragged out", 400, true, true},
      {"disabled", 200, false, true},
      {"hidden", 200, true, false},
  };
  // One button and one counter serve all the cases. The button spans x 150 to 250, so only the
  // first case, ending at 400, releases outside it.
  for (const Case& c : cases) {
    b->setEnabled(c.enabled);
    b->setVisible(c.visible);
    touch(TouchPhase::Began, 200, 200);
    touch(TouchPhase::Moved, c.endX, 200);
    touch(TouchPhase::Ended, c.endX, 200);
    EXPECT_EQ(clicks, 0) << c.what;
  }
  // The last case left the button hidden but enabled, so both flags are set here to look at the
  // disabled picture alone.
  b->setEnabled(false);
  b->setVisible(true);
  EXPECT_EQ(b->getLook().picture, "d.png");
  b->setEnabled(true);
  // Dragged out and back in before the release still clicks.
  touch(TouchPhase::Began, 200, 200);
  touch(TouchPhase::Moved, 400, 200);
  EXPECT_FALSE(b->isHighlighted());
  touch(TouchPhase::Moved, 220, 200);
  touch(TouchPhase::Ended, 220, 200);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickThatRemovesTheButtonIsSafe) {
  Button* b = makeButton(200, 200);
  int clicks = 0;
  // The listener takes the button out of the scene while its own click is still being delivered,
  // so the button must survive until that delivery ends.
  b->addClickEventListener([&](Ref* sender) {
    ++clicks;
    static_cast<Node*>(sender)->removeFromParent();
  });
  Button::setDefaultClickHandler(nullptr);
  tap(200, 200);
  frame();  // the pool drops the last reference
  // The same spot is now empty. The count stays at 1 only if no touch still reaches the removed
  // button.
  tap(200, 200);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ButtonTest, CheckBoxTogglesOnClickOnly) {
  CheckBox* box = CheckBox::create("box.png", "mark.png");
  box->setContentSize(Size(40, 40));
  box->setPosition(100, 100);
  scene->addChild(box);
  std::vector<CheckBox::EventType> events;
  box->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(t); });
  // Starting selected makes the first tap unselect, so the expected list is UNSELECTED, then
  // SELECTED. An event from this call would add a third entry.
  box->setSelected(true);  // no event from code
  EXPECT_TRUE(box->getMarkRenderer()->isVisible());
  tap(100, 100);
  EXPECT_FALSE(box->isSelected());
  tap(100, 100);
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ((std::vector<CheckBox::EventType>{CheckBox::EventType::UNSELECTED, CheckBox::EventType::SELECTED}),
            events);
}

TEST_F(ButtonTest, PictureSizeComesFromTheInstalledMeasurer) {
  struct Fixed : PictureSizes {
    bool measure(const std::string& picture, Size& size) override {
      if (picture != "btn.png") return false;
      size = Size(120, 48);
      return true;
    }
  } fixed;
  // The measurer lives on the stack and is installed by pointer, so it is uninstalled before the
  // test ends. Doing so right after the two creations also shows that the buttons keep the size
  // they took then.
  PictureSizes::set(&fixed);
  Button* sized = Button::create("btn.png");
  Button* unknown = Button::create("other.png");
  PictureSizes::set(nullptr);
  EXPECT_EQ(sized->getContentSize(), Size(120, 48));
  // measure returns false for this name without touching size, and the button stays at zero.
  EXPECT_EQ(unknown->getContentSize(), Size::ZERO);
  sized->setPosition(300, 300);
  scene->addChild(sized);
  int clicks = 0;
  sized->addClickEventListener([&](Ref*) { ++clicks; });
  // A size of 120 by 48 around 300,300 covers x 240 to 360 and y 276 to 324, so the tap is 5 and 4
  // units inside the corner.
  tap(355, 320);  // inside the measured size around the centred anchor
  EXPECT_EQ(clicks, 1);
}
