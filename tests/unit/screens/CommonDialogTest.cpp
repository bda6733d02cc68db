// CommonDialogTest.cpp: the dialog's answers, its removal, and the comment cut at a character boundary.
#include "ScreensTestEnv.h"

#include <optional>

#include "scenes/CommonDialog.h"
#include "ui/Text.h"

class CommonDialogTest : public ScreensTestEnv {};

TEST_F(CommonDialogTest, EachButtonAnswersItsResultAndTheDialogIsGone) {
  const struct {
    CommonDialog::BUTTON_TYPE type;
    const char* button;
    CommonDialog::RESULT result;
  } cases[] = {{CommonDialog::SINGLE, "dialog/single/btnClose", CommonDialog::CLOSE},
               {CommonDialog::DOUBLE, "dialog/double/btn01", CommonDialog::BUTTON_01},
               {CommonDialog::DOUBLE, "dialog/double/btn02", CommonDialog::BUTTON_02}};
  for (const auto& c : cases) {
    std::optional<CommonDialog::RESULT> answer;
    bool attachedDuringCallback = false;
    engine::Node* dialog = CommonDialog::open(host, c.type, "題名", "本文", [&](CommonDialog::RESULT r) {
      answer = r;
      attachedDuringCallback = host->getChildrenCount() == 1;
    });
    ASSERT_NE(dialog, nullptr);
    frames(20);  // the opening animation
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

TEST_F(CommonDialogTest, TheBackdropTakesTouchesMeantForTheScreenBehind) {
  int behind = 0;
  engine::Widget* under = engine::Widget::create();
  under->setTouchEnabled(true);
  under->setContentSize({960, 540});
  under->addClickEventListener([&](engine::Ref*) { ++behind; });
  host->addChild(under);
  CommonDialog::open(host, CommonDialog::SINGLE, "", "", nullptr);
  touch(engine::TouchPhase::Began, {40, 40});
  touch(engine::TouchPhase::Ended, {40, 40});
  EXPECT_EQ(behind, 0);
}

TEST_F(CommonDialogTest, ALongCommentIsCutAtTheLastWholeCharacterWithin1024Bytes) {
  std::string japanese;
  while (japanese.size() < 2000) japanese += "あ";  // 3 bytes each: 1024 falls inside one
  engine::Node* dialog = CommonDialog::open(host, CommonDialog::SINGLE, "", japanese, nullptr);
  const std::string shown = dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtComment"))->getString();
  EXPECT_EQ(shown.size(), 1023u);
  EXPECT_EQ(shown, japanese.substr(0, 1023));

  EXPECT_EQ(CommonDialog::cutUtf8(std::string(2000, 'a'), 1024).size(), 1024u);
  EXPECT_EQ(CommonDialog::cutUtf8("ab€", 4), "ab");  // € is 3 bytes from offset 2
  EXPECT_EQ(CommonDialog::cutUtf8("ab€", 5), "ab€");
  EXPECT_EQ(CommonDialog::cutUtf8("short", 1024), "short");
}

TEST_F(CommonDialogTest, OpeningOnNothingGivesNothing) {
  EXPECT_EQ(CommonDialog::open(nullptr, CommonDialog::SINGLE, "", "", nullptr), nullptr);
}
