// CommonDialogTest.cpp: the dialog's answers (by its buttons, Escape and Enter), its
// removal, keys kept from the screen behind, and the comment cut at a character boundary.
#include "ScreensTestEnv.h"

#include <optional>

#include "input/KeyboardListener.h"
#include "scenes/CommonDialog.h"
#include "support/KeyboardInput.h"
#include "ui/Button.h"
#include "ui/Text.h"

class CommonDialogTest : public ScreensTestEnv {};

TEST_F(CommonDialogTest, EachButtonAnswersItsResultAndTheDialogIsGone) {
  // Each row pairs a layout with one of its buttons and the result that button must give, so a
  // swap of btn01 and btn02 fails.
  const struct {
    CommonDialog::BUTTON_TYPE type;
    const char* button;
    CommonDialog::RESULT result;
  } cases[] = {{CommonDialog::SINGLE, "dialog/single/btnClose", CommonDialog::CLOSE},
               {CommonDialog::DOUBLE, "dialog/double/btn01", CommonDialog::BUTTON_01},
               {CommonDialog::DOUBLE, "dialog/double/btn02", CommonDialog::BUTTON_02}};
  for (const auto& c : cases) {
    // Empty until the callback runs. An empty optional equals no result, so a dialog that never
    // answers fails the comparison below.
    std::optional<CommonDialog::RESULT> answer;
    bool attachedDuringCallback = false;
    engine::Node* dialog = CommonDialog::open(host, c.type, "題名", "本文", [&](CommonDialog::RESULT r) {
      answer = r;
      // Records the order of events: the callback runs while the dialog is still the host's only
      // child, and the removal is complete by the time tap returns.
      attachedDuringCallback = host->getChildrenCount() == 1;
    });
    ASSERT_NE(dialog, nullptr);
    frames(20);  // the opening animation
    // The layout holds both button groups, and the type only decides which is visible, so both are
    // checked each time.
    EXPECT_EQ(dialog->getChildByPath("dialog/single")->isVisible(), c.type == CommonDialog::SINGLE);
    EXPECT_EQ(dialog->getChildByPath("dialog/double")->isVisible(), c.type == CommonDialog::DOUBLE);
    EXPECT_EQ(dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtTitle"))->getString(), "題名");
    tap(dialog->getChildByPath(c.button));
    EXPECT_EQ(answer, c.result) << c.button;
    EXPECT_TRUE(attachedDuringCallback);
    EXPECT_EQ(host->getChildrenCount(), 0u);
    frames(1);
  }
}

TEST_F(CommonDialogTest, EscapeAndEnterAnswerAsItsButtonsAndTheScreenBehindHearsNeither) {
  const struct {
    CommonDialog::BUTTON_TYPE type;
    SDL_Keycode key;
    CommonDialog::RESULT result;
  } cases[] = {{CommonDialog::SINGLE, SDLK_ESCAPE, CommonDialog::CLOSE},
               {CommonDialog::SINGLE, SDLK_RETURN, CommonDialog::CLOSE},
               {CommonDialog::DOUBLE, SDLK_ESCAPE, CommonDialog::BUTTON_02},  // "いいえ"
               {CommonDialog::DOUBLE, SDLK_RETURN, CommonDialog::BUTTON_01},  // "はい"
               {CommonDialog::DOUBLE, SDLK_KP_ENTER, CommonDialog::BUTTON_01}};
  int behind = 0;
  auto* screenKeys = engine::KeyboardListener::create();
  screenKeys->onKeyPressed = [&](engine::KeyCode) { ++behind; };
  engine::TouchDispatcher::getInstance()->addListener(screenKeys, host);
  int clickSounds = 0;  // the buttons' own click handler: a key sounds like a click
  // The default handler is shared by all buttons, so it is saved here and put back after the loop.
  // The replacement captures a local by reference and must not outlive this test; the checks in
  // between are EXPECTs, since a failed ASSERT would return before the restore.
  const engine::Button::ButtonHandler saved = engine::Button::getDefaultClickHandler();
  engine::Button::setDefaultClickHandler([&](engine::Button*) { ++clickSounds; });
  testing_support::KeyboardInput keyboard;
  for (const auto& c : cases) {
    const std::string name = std::string(c.type == CommonDialog::SINGLE ? "single " : "double ") + SDL_GetKeyName(c.key);
    // A vector rather than one value, so that a second answer from the same dialog would show up
    // as an extra element.
    std::vector<CommonDialog::RESULT> answers;
    CommonDialog::open(host, c.type, "題名", "本文", [&](CommonDialog::RESULT r) { answers.push_back(r); });
    clickSounds = 0;
    keyboard.press(c.key);
    keyboard.press(c.key);  // the dialog has gone: the screen hears this one
    EXPECT_EQ(answers, std::vector<CommonDialog::RESULT>{c.result}) << name;
    EXPECT_EQ(clickSounds, 1) << name;
    EXPECT_EQ(host->getChildrenCount(), 0u) << name;
    // One is the only right count for two presses: 0 would mean the closed dialog still swallows
    // keys, 2 that the first press also reached the screen.
    EXPECT_EQ(behind, 1) << name;
    // Cleared for the next row, and after the last row for the stacked dialogs below, which expect
    // 0.
    behind = 0;
    frames(1);
  }
  engine::Button::setDefaultClickHandler(saved);

  // Stacked dialogs: Escape answers the one on top only.
  std::vector<std::string> answered;
  CommonDialog::open(host, CommonDialog::DOUBLE, "", "", [&](CommonDialog::RESULT) { answered.push_back("below"); });
  CommonDialog::open(host, CommonDialog::SINGLE, "", "", [&](CommonDialog::RESULT) { answered.push_back("top"); });
  keyboard.press(SDLK_ESCAPE);
  EXPECT_EQ(answered, std::vector<std::string>{"top"});
  // Only the top dialog has left; the lower one is still attached and has not answered.
  EXPECT_EQ(host->getChildrenCount(), 1u);
  EXPECT_EQ(behind, 0);
}

TEST_F(CommonDialogTest, TheBackdropTakesTouchesMeantForTheScreenBehind) {
  int behind = 0;
  engine::Widget* under = engine::Widget::create();
  under->setTouchEnabled(true);
  // Large enough that the touch at (40, 40) falls on it, so without the dialog the click would
  // count.
  under->setContentSize({960, 540});
  under->addClickEventListener([&](engine::Ref*) { ++behind; });
  host->addChild(under);
  CommonDialog::open(host, CommonDialog::SINGLE, "", "", nullptr);
  touch(engine::TouchPhase::Began, {40, 40});
  // A click takes a press and a release, so both are sent at the same point.
  touch(engine::TouchPhase::Ended, {40, 40});
  EXPECT_EQ(behind, 0);
}

TEST_F(CommonDialogTest, ALongCommentIsCutAtTheLastWholeCharacterWithin1024Bytes) {
  std::string japanese;
  while (japanese.size() < 2000) japanese += "あ";  // 3 bytes each: 1024 falls inside one
  engine::Node* dialog = CommonDialog::open(host, CommonDialog::SINGLE, "", japanese, nullptr);
  const std::string shown = dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtComment"))->getString();
  // 341 characters of 3 bytes make 1023; a 342nd would end at 1026, past the limit of 1024.
  EXPECT_EQ(shown.size(), 1023u);
  EXPECT_EQ(shown, japanese.substr(0, 1023));

  // In ASCII every byte is a boundary, so the cut falls exactly on the limit.
  EXPECT_EQ(CommonDialog::cutUtf8(std::string(2000, 'a'), 1024).size(), 1024u);
  // The text is 5 bytes long. A limit of 4 would keep two of the last character's three bytes, so
  // the whole character goes and 2 bytes remain.
  EXPECT_EQ(CommonDialog::cutUtf8("ab€", 4), "ab");  // € is 3 bytes from offset 2
  // The limit is inclusive: a text of just that length stays whole.
  EXPECT_EQ(CommonDialog::cutUtf8("ab€", 5), "ab€");
  EXPECT_EQ(CommonDialog::cutUtf8("short", 1024), "short");
}

TEST_F(CommonDialogTest, OpeningOnNothingGivesNothing) {
  // Without a parent no dialog is made, so callers that may pass null must check the result.
  EXPECT_EQ(CommonDialog::open(nullptr, CommonDialog::SINGLE, "", "", nullptr), nullptr);
}
