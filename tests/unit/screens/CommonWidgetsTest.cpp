// CommonWidgetsTest.cpp: digit numbers, difficulty and rank badges, the adjuster's
// press, hold and repeat on the virtual clock, the selector's ends, the check box.
#include "ScreensTestEnv.h"

#include <map>
#include <vector>

#include "scenes/Common.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

namespace {

// Ordered by place value: index 0 is the ones, index 7 the ten millions. The reader below walks it
// backwards to get the leading digit first.
const char* const kSlots[] = {"num00000001", "num00000010", "num00000100", "num00001000",
                              "num00010000", "num00100000", "num01000000", "num10000000"};

// Builds the tree that setNumber works on: eight slots named by place, each with children num0 to
// num9, of which the visible one is the digit shown.
engine::Node* makeNumber() {
  engine::Node* number = engine::Node::create();
  for (const char* name : kSlots) {
    engine::Node* slot = engine::Node::create();
    slot->setName(name);
    for (int d = 0; d <= 9; ++d) {
      engine::Node* digit = engine::Node::create();
      digit->setName("num" + std::to_string(d));
      slot->addChild(digit);
    }
    number->addChild(slot);
  }
  return number;
}

// The digits shown, most significant first ("" when none).
std::string shown(engine::Node* number) {
  std::string text;
  for (int j = 7; j >= 0; --j) {
    engine::Node* slot = number->getChildByName(kSlots[j]);
    // A hidden slot adds nothing, whatever the flags of the digits inside it.
    if (!slot->isVisible()) continue;
    for (int d = 0; d <= 9; ++d) {
      // There is no break after a match, so two digits visible in one slot both land in the text
      // and make the comparison fail.
      if (slot->getChildByName("num" + std::to_string(d))->isVisible()) text += static_cast<char>('0' + d);
    }
  }
  return text;
}

// The buttons are 60 wide and callers place them 100 apart, so a tap at one centre cannot hit its
// neighbour.
engine::Button* button(engine::Node* parent, const char* name, float x) {
  engine::Button* b = engine::Button::create();
  b->setName(name);
  b->setContentSize({60, 60});
  b->setPosition(x, 100);
  parent->addChild(b);
  return b;
}

// Holds the current value for the adjuster and serves as the label template for the selector. It
// sits clear of the buttons at 100 and 200.
engine::Text* valueLabel(engine::Node* parent) {
  engine::Text* text = engine::Text::create("", "", 20);
  text->setName("txtValue");
  text->setPosition(300, 100);
  parent->addChild(text);
  return text;
}

}  // namespace

class CommonWidgets : public ScreensTestEnv {};

TEST_F(CommonWidgets, SetNumberHidesLeadingZerosAndShowsTheLowerEightDigits) {
  // Zero keeps its single digit, a negative value blanks every slot, and a ninth digit is dropped
  // from the front: 123456789 shows 23456789.
  const struct {
    long long value;
    const char* digits;
  } cases[] = {{0, "0"}, {7, "7"}, {1050, "1050"}, {-1, ""}, {123456789, "23456789"}, {10000000, "10000000"}};
  // One node serves all the cases, so each call must also undo the one before: -1 has to hide the
  // four digits left by 1050.
  engine::Node* number = makeNumber();
  for (const auto& c : cases) {
    Common::setNumber(number, c.value, false, 0.0f);
    EXPECT_EQ(shown(number), c.digits) << c.value;
  }
}

TEST_F(CommonWidgets, SetNumberCentresTheShownDigitsWithTheOnesRightmost) {
  engine::Node* number = makeNumber();
  // Three digits at a spacing of 20 are laid out around 0: the ones at 20, the tens at 0, the
  // hundreds at -20.
  Common::setNumber(number, 345, true, 20.0f);
  EXPECT_FLOAT_EQ(number->getChildByName("num00000001")->getPositionX(), 20.0f);
  EXPECT_FLOAT_EQ(number->getChildByName("num00000010")->getPositionX(), 0.0f);
  EXPECT_FLOAT_EQ(number->getChildByName("num00000100")->getPositionX(), -20.0f);
}

TEST_F(CommonWidgets, SetDifficultyShowsTheLevelAndOneBadge) {
  engine::Node* node = engine::Node::create();
  const char* badges[] = {"diff_easy", "diff_normal", "diff_hard", "diff_extream", "diff_hell", "diff_god"};
  for (const char* name : badges) {
    engine::Node* badge = engine::Node::create();
    badge->setName(name);
    node->addChild(badge);
  }
  engine::Text* level = engine::Text::create();
  level->setName("txt_level");
  node->addChild(level);
  // The values probe the edges of the bands: easy gives way to normal between 3 and 4, hell to god
  // between 15 and 16, and 40 is still god.
  const std::map<int, const char*> cases = {{1, "diff_easy"},   {3, "diff_easy"},    {4, "diff_normal"},
                                            {6, "diff_normal"}, {9, "diff_hard"},    {12, "diff_extream"},
                                            {15, "diff_hell"},  {16, "diff_god"},    {40, "diff_god"}};
  for (const auto& [value, expected] : cases) {
    Common::setDifficulty(node, value);
    EXPECT_EQ(level->getString(), std::to_string(value));
    for (const char* name : badges) {
      // All six badges are checked for each value, so one left visible by the previous value
      // fails.
      EXPECT_EQ(node->getChildByName(name)->isVisible(), std::string(name) == expected) << value << " " << name;
    }
  }
}

TEST_F(CommonWidgets, SetRankShowsOnlyTheBadgeOfTheRankAndSkipsMissingOnes) {
  engine::Node* node = engine::Node::create();
  for (const char* name : {"NO", "f", "e", "d", "c", "b", "a", "s", "ss"}) {  // "sss" left out
    engine::Node* badge = engine::Node::create();
    badge->setName(name);
    node->addChild(badge);
  }
  // This leaves "s" visible, which the next call has to hide even though it finds no badge of its
  // own to show.
  Common::setRank(node, RANK_S);
  for (engine::Node* child : node->getChildren()) EXPECT_EQ(child->isVisible(), child->getName() == "s");
  Common::setRank(node, RANK_SSS);
  for (engine::Node* child : node->getChildren()) EXPECT_FALSE(child->isVisible()) << child->getName();
}

// An adjuster with its two buttons and its value label, starting at 5 within 0 to 60. Touch events
// passed to the callback are collected in order.
class Adjuster : public ScreensTestEnv {
 protected:
  void SetUp() override {
    // The base goes first because it provides the host that the node is added to below.
    ScreensTestEnv::SetUp();
    node = engine::Node::create();
    plus = button(node, "btnPlus", 100);
    minus = button(node, "btnMinus", 200);
    value = valueLabel(node);
    host->addChild(node);
    Common::setupAdjustment(node, 5, 0, 60, [this](engine::Node*, engine::Widget::TouchEventType type) {
      events.push_back(type);
    });
  }
  int shownValue() { return Common::getAdjustmentValue(node); }

  engine::Node* node = nullptr;
  engine::Button* plus = nullptr;
  engine::Button* minus = nullptr;
  engine::Text* value = nullptr;
  std::vector<engine::Widget::TouchEventType> events;
};

TEST_F(Adjuster, PressStepsOnceThenOnceMoreAfterHalfASecondThenRepeats) {
  EXPECT_EQ(shownValue(), 5);
  // No release follows yet, so the button counts as held through the frames below.
  touch(engine::TouchPhase::Began, centreOf(plus));
  EXPECT_EQ(shownValue(), 6);  // at once
  frames(29);                  // 0.483 s
  EXPECT_EQ(shownValue(), 6);
  // 31 frames at 60 a second make 0.517 s, just past the delay.
  frames(2);                   // past 0.5 s: the hold step
  EXPECT_EQ(shownValue(), 7);
  // Then every 0.032 s: about 31 steps a second, i.e. one every second frame.
  frames(60);
  // One second at 0.032 s a step gives about 31 steps, or 30 when they fall on every second frame.
  // The bounds of 36 and 39 leave room for rounding to whole frames.
  EXPECT_GE(shownValue(), 7 + 29);
  EXPECT_LE(shownValue(), 7 + 32);
  int held = shownValue();
  touch(engine::TouchPhase::Ended, centreOf(plus));
  frames(60);
  EXPECT_EQ(shownValue(), held);  // the release stops the repeat
  // The callback hears the press and the release only, not the thirty or so steps between them.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], engine::Widget::TouchEventType::BEGAN);
  EXPECT_EQ(events[1], engine::Widget::TouchEventType::ENDED);
}

TEST_F(Adjuster, HeldAtTheEndsTheValueStaysInRange) {
  // One step below the top: the press itself reaches 60, and two seconds of holding must then add
  // nothing.
  Common::setAdjustmentValue(node, 59);
  touch(engine::TouchPhase::Began, centreOf(plus));
  frames(120);
  EXPECT_EQ(shownValue(), 60);
  touch(engine::TouchPhase::Ended, centreOf(plus));
  Common::setAdjustmentValue(node, 1);
  touch(engine::TouchPhase::Began, centreOf(minus));
  frames(120);
  EXPECT_EQ(shownValue(), 0);
  // A cancelled touch has to end the hold just as a release does. Both timers are checked, since
  // either one left scheduled could go on changing the value.
  touch(engine::TouchPhase::Cancelled, centreOf(minus));
  EXPECT_FALSE(node->isScheduled(Common::ADJUST_BEGIN_KEY));
  EXPECT_FALSE(node->isScheduled(Common::ADJUST_REPEAT_KEY));
}

TEST_F(Adjuster, ValueTextThatIsNotANumberReadsAsZero) {
  // The value is read back from the label's text: leading digits count, what follows them is
  // ignored, and text without any gives 0.
  value->setString("abc");
  EXPECT_EQ(shownValue(), 0);
  value->setString("12 ms");
  EXPECT_EQ(shownValue(), 12);
}

TEST_F(CommonWidgets, SelectorStopsAtBothEndsAndStillCallsBack) {
  engine::Node* node = engine::Node::create();
  engine::Button* next = button(node, "btnNext", 100);
  engine::Button* prev = button(node, "btnPrev", 200);
  engine::Text* templ = valueLabel(node);
  // Differs from the 20 that valueLabel sets, so the 24 found on an option's label below must have
  // been taken from the template.
  templ->setFontSize(24);
  host->addChild(node);
  int calls = 0;
  // Options are pairs of value and text, and the 2 is a value, not a position: it selects the
  // middle option.
  Common::setupSelector(node, 2, {{0, "遅い"}, {2, "普通"}, {5, "速い"}}, [&](engine::Node*) { ++calls; });
  EXPECT_FALSE(templ->isVisible());
  // Option labels are found by tag, which is their value. The template's -1 keeps it from being
  // taken for one of them.
  EXPECT_EQ(templ->getTag(), -1);
  EXPECT_EQ(Common::getSelectorValue(node), 2);

  tap(next);
  EXPECT_EQ(Common::getSelectorValue(node), 5);
  tap(next);  // the last option: stays
  EXPECT_EQ(Common::getSelectorValue(node), 5);
  // The second tap changed nothing but was still reported, so a callback does not prove that the
  // value moved.
  EXPECT_EQ(calls, 2);
  tap(prev);
  tap(prev);
  tap(prev);  // the first option: stays
  EXPECT_EQ(Common::getSelectorValue(node), 0);
  EXPECT_EQ(calls, 5);

  // Looks up the label of the option with value 0, not the first child.
  auto* label = dynamic_cast<engine::Text*>(node->getChildByTag(0));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "遅い");
  EXPECT_FLOAT_EQ(label->getFontSize(), 24.0f);
  EXPECT_EQ(label->getPosition().x, templ->getPosition().x);
  Common::setSelectorValue(node, 7);  // no such option: none shown
  // With no option shown the value reads as 0, which here is also the value of the first option.
  EXPECT_EQ(Common::getSelectorValue(node), 0);
}

TEST_F(CommonWidgets, BooleanCheckCallsBackOnEveryToggle) {
  engine::CheckBox* check = engine::CheckBox::create();
  check->setContentSize({40, 40});
  check->setPosition(100, 100);
  host->addChild(check);
  std::vector<engine::CheckBox::EventType> events;
  // The 1 makes the box start checked, so the first tap reports UNSELECTED and the second
  // SELECTED.
  Common::setupBooleanCheck(check, 1, [&](engine::Node*, engine::CheckBox::EventType type) { events.push_back(type); });
  EXPECT_TRUE(Common::getBooleanCheckValue(check));
  tap(check);
  tap(check);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], engine::CheckBox::EventType::UNSELECTED);
  EXPECT_EQ(events[1], engine::CheckBox::EventType::SELECTED);
  Common::setBooleanCheckValue(check, 0);
  EXPECT_FALSE(Common::getBooleanCheckValue(check));
}
