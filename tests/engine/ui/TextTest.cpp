// TextTest.cpp: measured size, wrapping in a fixed area, text fields.
#include <string>

#include "UiTestScene.h"
#include "input/TouchDispatcher.h"
#include "ui/Text.h"
#include "ui/TextField.h"

using namespace engine;
using ui_test::UiTest;

using TextTest = UiTest;

TEST_F(TextTest, SizeFollowsTheTextWithFixedWidthMetrics) {
  Text* t = Text::create("hello", "", 20);
  EXPECT_EQ(t->getContentSize(), Size(50, 25));  // 5 × 0.5 × 20 wide, 1.25 × 20 high
  t->setString("ab\n\xe3\x81\x82");              // "ab" and one CJK character
  EXPECT_EQ(t->getContentSize(), Size(20, 50));
}

TEST_F(TextTest, WrapsInsideAFixedArea) {
  Text* t = Text::create("one two three", "", 20);
  t->setTextAreaSize(Size(80, 200));  // 8 Latin characters per line
  ASSERT_EQ(t->getLines().size(), 2u);
  EXPECT_EQ(t->getLines()[0], "one two");
  EXPECT_EQ(t->getLines()[1], "three");
  EXPECT_EQ(t->getContentSize(), Size(80, 200));
  t->setString("\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a");  // five CJK, no spaces
  EXPECT_EQ(t->getLines().size(), 2u);  // 4 per line at 20 wide each
  t->setString("abcdefghijkl");  // a word longer than a line is cut between characters
  EXPECT_EQ(t->getLines().size(), 2u);
  EXPECT_EQ(t->getLines()[0], "abcdefgh");
}

TEST_F(TextTest, FixedSizeSetLaterRewrapsTheText) {
  // A comment label: stop adapting, take the scroll view's width, then the text.
  Text* t = Text::create("", "", 20);
  t->ignoreContentAdaptWithSize(false);
  t->setContentSize(Size(80, 1000));
  t->setString("one two three four");
  EXPECT_EQ(t->getLines().size(), 3u);
  EXPECT_FLOAT_EQ(t->getAutoRenderSize().height, 3 * 25);  // the natural height of the wrapped text
  EXPECT_EQ(t->getContentSize(), Size(80, 1000));
  t->setContentSize(Size(200, 1000));
  EXPECT_EQ(t->getLines().size(), 1u);
}

TEST_F(TextTest, TextFieldTakesTypedTextWhileFocused) {
  TextField* field = TextField::create("name", "", 20);
  field->setContentSize(Size(200, 40));
  field->ignoreContentAdaptWithSize(false);
  field->setTextAreaSize(Size(200, 40));
  field->setPosition(100, 100);
  field->setMaxLength(4);
  scene->addChild(field);
  auto* dispatcher = TouchDispatcher::getInstance();
  bool active = false;
  dispatcher->setTextInputHook([&](bool on) { active = on; });
  dispatcher->dispatchTextInput("x");
  EXPECT_EQ(field->getString(), "");  // not focused yet
  tap(100, 100);
  EXPECT_TRUE(field->isAttached());
  EXPECT_TRUE(active);
  dispatcher->dispatchTextInput("ab\n");
  dispatcher->dispatchTextInput("\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86");  // two of three fit
  EXPECT_EQ(field->getString(), "ab\xe3\x81\x82\xe3\x81\x84");
  dispatcher->dispatchKey(KeyCode::Backspace, true);
  EXPECT_EQ(field->getString(), "ab\xe3\x81\x82");  // a whole character is removed
  field->removeFromParent();
  EXPECT_FALSE(active);
  dispatcher->setTextInputHook(nullptr);
}

TEST_F(TextTest, EllipsisWidthCutsLongLinesButKeepsTheString) {
  Text* t = Text::create("Midnight Highway", "", 20);  // 10 units a Latin character
  t->setEllipsisWidth(100);
  ASSERT_EQ(t->getLines().size(), 1u);
  EXPECT_EQ(t->getLines()[0], "Midnight\xE2\x80\xA6");  // 8 × 10 and the ellipsis' 20; the space goes
  EXPECT_EQ(t->getString(), "Midnight Highway");
  EXPECT_EQ(t->getContentSize().width, 100);
  t->setString("Short");
  EXPECT_EQ(t->getLines()[0], "Short");
  t->setEllipsisWidth(0);
  t->setString("Midnight Highway");
  EXPECT_EQ(t->getLines()[0], "Midnight Highway");
}
