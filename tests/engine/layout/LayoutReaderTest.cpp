// LayoutReaderTest.cpp: layouts from files and strings, lookups by path, malformed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "base/Sprite.h"
#include "layout/LayoutReader.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

using namespace engine;

namespace {

// Loads layouts from .csb files and from JSON strings through LayoutReader's static functions and
// checks the node tree, the timeline and the refusals that come back. A file name is resolved
// through the search path that SetUp adds, and TearDown resets the engine so that this path does
// not reach the next test. A successful load gives a root that the tests walk by child name or
// slash-separated path, casting to the widget type they expect. A failed load gives null for the
// node and also for the timeline out-parameter. The text hook is static state of the reader, so
// the test that sets it also clears it.
class LayoutReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { FileUtils::getInstance()->addSearchPath(testing_support::dataPath("layouts")); }
  void TearDown() override { testing_support::resetEngine(); }
};

}  // namespace

TEST_F(LayoutReaderTest, BuildsTheTreeWithWidgetsAndLooks) {
  Timeline* timeline = nullptr;
  Node* root = LayoutReader::createNodeWithTimeline("dialog.csb", &timeline);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(timeline, nullptr);

  Node* dialog = root->getChildByName("dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getPosition(), Vec2(480, 270));
  EXPECT_EQ(dialog->getContentSize(), Size(600, 360));
  EXPECT_EQ(dialog->getLook().kind, Look::Kind::RoundedRectangle);
  EXPECT_EQ(dialog->getLook().gradient, Look::Gradient::Vertical);
  EXPECT_EQ(dialog->getLook().gradientTo, Color4B(40, 56, 120, 230));

  auto* close = dynamic_cast<Button*>(root->getChildByPath("dialog/single/btnClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->getTitleText(), "OK");
  EXPECT_EQ(close->getTitleColor(), Color3B(0, 0, 0));
  EXPECT_EQ(close->getLook().picture, "common/btn.png");
  // A hidden node is still found by path, so lookup does not depend on visibility; the button
  // inside it was reached the same way.
  EXPECT_FALSE(root->getChildByPath("dialog/single")->isVisible());

  Node* doubles = root->getChildByPath("dialog/double");
  EXPECT_EQ(doubles->getChildren()[0]->getName(), "btn02");  // z order 1 before 2

  auto* comment = dynamic_cast<Text*>(root->getChildByPath("dialog/txtComment"));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->getContentSize(), Size(500, 120));
  EXPECT_EQ(comment->getTextHorizontalAlignment(), TextHAlignment::CENTER);

  auto* bar = dynamic_cast<LoadingBar*>(root->getChildByPath("dialog/bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->getPercent(), 25);

  auto* scroll = dynamic_cast<ScrollView*>(root->getChildByPath("dialog/scroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->getInnerContainerSize(), Size(100, 400));
  Node* row = root->getChildByPath("dialog/scroll/row");  // lives in the inner container
  ASSERT_NE(dynamic_cast<Sprite*>(row), nullptr);
  // The path says "scroll/row" and does not mention the container in between, so lookup through a
  // scroll view has to reach children that it keeps one level further down.
  EXPECT_EQ(row->getParent(), scroll->getInnerContainer());

  EXPECT_EQ(timeline->getDuration(), 60);
  EXPECT_TRUE(timeline->isAnimationInfoExists("open"));
  // "loop" starts one frame after "open" ends at 20, so the two ranges do not overlap; the
  // playback tests count their frames from these numbers.
  EXPECT_EQ(timeline->getAnimationInfo("loop").startIndex, 21);
  EXPECT_FALSE(timeline->isAnimationInfoExists("close"));
}

TEST_F(LayoutReaderTest, TimelineAloneFromAFile) {
  Timeline* timeline = LayoutReader::createTimeline("dialog.csb");
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->getTracks().size(), 6u);
  EXPECT_EQ(LayoutReader::createTimeline("wrong_type.csb"), nullptr);  // no timeline in it
}

TEST_F(LayoutReaderTest, BrokenFilesGiveNull) {
  // The failures below are expected, so logging is silenced around them. EXPECT does not leave the
  // function on a mismatch, which means the line that turns logging on again is still reached.
  setLogQuiet(true);
  EXPECT_EQ(LayoutReader::createNode("missing.csb"), nullptr);
  EXPECT_EQ(LayoutReader::createNode("truncated.csb"), nullptr);
  EXPECT_EQ(LayoutReader::createNode("wrong_type.csb"), nullptr);
  setLogQuiet(false);
}

TEST_F(LayoutReaderTest, MalformedTextsGiveNull) {
  // Each text breaks one rule. Among the values, a colour part of 256 is past the byte range of 0
  // to 255, and an animation from 5 to 2 ends before it starts. In the tracks, a key at frame 20
  // lies outside a duration of 10, and keys at frames 2 and 1 are out of order. The timeline cases
  // keep the root empty so that the refusal comes from the timeline.
  const char* cases[] = {
      "",
      "[]",
      "{}",
      R"({"root": 5})",
      R"({"root": {"type": "Widgetish"}})",
      R"({"root": {"children": {}}})",
      R"({"root": {"children": [1]}})",
      R"({"root": {"opacity": 300}})",
      R"({"root": {"color": [1, 2]}})",
      R"({"root": {"color": [1, 2, 256]}})",
      R"({"root": {"scale": [1, "x"]}})",
      R"({"root": {"look": {"shape": "hexagon"}}})",
      R"({"root": {"look": {}}})",
      R"({"root": {"type": "Text", "text": {"fontSize": "big"}}})",
      R"({"root": {"tag": 1.5}})",
      R"({"root": {}, "timeline": {"duration": 10, "animations": [{"name": "a", "start": 5, "end": 2}]}})",
      R"({"root": {}, "timeline": {"duration": 10, "tracks": [{"property": "position", "keys": [{"frame": 20, "value": [0, 0]}]}]}})",
      R"({"root": {}, "timeline": {"duration": 10, "tracks": [{"property": "opacity", "keys": [{"frame": 2, "value": 1}, {"frame": 1, "value": 2}]}]}})",
      R"({"root": {}, "timeline": {"duration": 10, "tracks": [{"property": "visible", "keys": [{"frame": 0, "value": 1}]}]}})",
      R"({"root": {}, "timeline": {"duration": 10, "tracks": [{"property": "wobble", "keys": [{"frame": 0, "value": 1}]}]}})",
  };
  setLogQuiet(true);
  for (const char* text : cases) {
    // Starts as a non-null dummy that is never dereferenced. If the reader returned early without
    // writing the out-parameter, the 1 would still be there and the null check below would catch
    // it.
    Timeline* timeline = reinterpret_cast<Timeline*>(1);
    EXPECT_EQ(LayoutReader::loadFromString(text, "case", &timeline), nullptr) << text;
    EXPECT_EQ(timeline, nullptr) << text;
  }
  setLogQuiet(false);
}

TEST_F(LayoutReaderTest, DeepNestingIsRefused) {
  std::string deep;
  // Each pass opens an object and an array, and the second loop closes them in reverse, so the
  // text is well-formed JSON 200 levels deep. Its depth is what gets it refused.
  for (int i = 0; i < 200; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 200; ++i) deep += "]}";
  setLogQuiet(true);
  EXPECT_EQ(LayoutReader::loadFromString(R"({"root": )" + deep + "}", "deep"), nullptr);
  setLogQuiet(false);
}

// The hook sees every text a layout carries (label, button title, field hint) and
// nothing else: names and empty strings are not texts to translate.
TEST_F(LayoutReaderTest, TheTextHookTurnsLabelsTitlesAndHintsAsTheyAreRead) {
  std::vector<std::string> asked;
  // The returned string replaces the text in the widget, and the angle brackets make that
  // replacement visible. The lambda keeps a reference to the local vector.
  LayoutReader::setTextHook([&](const std::string& text) {
    asked.push_back(text);
    return "<" + text + ">";
  });
  const std::string json = R"({"root": {"name": "root", "children": [
      {"type": "Text", "name": "label", "text": {"string": "設定"}},
      {"type": "Button", "name": "button", "size": [100, 40], "title": {"string": "閉じる"}},
      {"type": "TextField", "name": "field", "size": [100, 40], "placeholder": "数字で入力", "text": {"string": ""}},
      {"type": "Text", "name": "blank"}]}})";
  RefPtr<Node> root(LayoutReader::loadFromString(json, "hooked"));
  // Cleared before the assertion that may return early, because the hook refers to a local of this
  // test. The second load below also needs it gone.
  LayoutReader::setTextHook(nullptr);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getChildByName<Text>("label")->getString(), "<設定>");
  EXPECT_EQ(root->getChildByName<Button>("button")->getTitleText(), "<閉じる>");
  EXPECT_EQ(root->getChildByName<TextField>("field")->getPlaceHolder(), "<数字で入力>");
  EXPECT_EQ(root->getChildByName<Text>("blank")->getString(), "");
  // The texts arrive in document order. The field adds its hint but not its empty string, the
  // blank label adds nothing, and the node names do not appear.
  EXPECT_EQ(asked, (std::vector<std::string>{"設定", "閉じる", "数字で入力"}));

  RefPtr<Node> plain(LayoutReader::loadFromString(json, "plain"));  // without a hook: the file's texts
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->getChildByName<Text>("label")->getString(), "設定");
}
