// ScriptRunnerTest.cpp: script lines checked before the run, taps and node taps
// through the touch dispatcher, waiting for screens, shown texts, and the failing line's number.
#include "ScriptRunnerFixture.h"

#include "base/Layer.h"
#include "ui/Button.h"
#include "ui/Text.h"

// A screen layer whose class the scripts name (outside an anonymous namespace, so its name reads plainly).
class ScriptProbeLayer : public engine::Layer {
 public:
  static ScriptProbeLayer* create() {
    auto* layer = new ScriptProbeLayer();
    return engine::finishCreate(layer, layer->init());
  }
};

using ScriptRunnerTest = ScriptRunnerFixture;

TEST_F(ScriptRunnerTest, BadLinesAreRefusedWithTheirNumbers) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {{"wait 1\nhop 2\n", "test.txt:2: unknown command \"hop\""},
               {"tap 10\n", "test.txt:1: tap takes 2 arguments"},
               {"# note\n\nwait x\n", "test.txt:3: \"x\" is not a frame count"},
               {"drag 0 0 10 10 0\n", "test.txt:1: \"0\" is not a usable number"},
               {"wait-scene A 1 2\n", "test.txt:1: wait-scene takes 1 to 2 arguments"},
               {"quit now\n", "test.txt:1: quit takes 0 arguments"},
               {"expect-window 960 -1\n", "test.txt:1: expect-window takes a width and a height"},
               {"expect-fullscreen yes\n", "test.txt:1: expect-fullscreen takes 0 or 1"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(load(c.script)) << c.script;
    // The whole message is compared, not just its start, so a change of wording in the loader has
    // to be made in the table too.
    EXPECT_EQ(error, c.message);
  }
  // The counterpart to the refused scripts: comments and blank lines are accepted, and a tap
  // coordinate may have a fraction, while a frame count has to be a number.
  EXPECT_TRUE(load("# only a comment\n\nwait 3\ntap 1.5 2\nquit\n"));
}

// Two buttons share one name under the same panel, and the hidden one is added first. A search
// that ignored visibility would therefore stop at the wrong button, at x 200 instead of 700.
TEST_F(ScriptRunnerTest, TapNodeFindsTheFirstVisibleNodeByTheEndOfItsPath) {
  ScriptProbeLayer* layer = ScriptProbeLayer::create();
  engine::Node* panel = engine::Node::create();
  panel->setName("frontNode");
  layer->addChild(panel);
  int clicks = 0;
  for (bool visible : {false, true}) {
    engine::Button* button = engine::Button::create();
    button->setName("btnNext");
    button->setContentSize({100, 40});
    button->setPosition(visible ? 700 : 200, 60);
    button->setVisible(visible);
    // The handler runs later, during run(), so visible is copied for each button while clicks is
    // shared by reference. A click on the visible button adds 1 and one on the hidden button adds
    // 100, which keeps the two apart in a single total.
    button->addClickEventListener([&clicks, visible](engine::Ref*) { clicks += visible ? 1 : 100; });
    panel->addChild(button);
  }
  host->addChild(layer);
  EXPECT_EQ(ScriptRunner::findNode(host, "frontNode/btnNext")->getPositionX(), 700.0f);
  EXPECT_EQ(ScriptRunner::findNode(host, "ontNode/btnNext"), nullptr);  // whole names only
  // The first tapnode gives only the button's name and the second gives its parent as well, and
  // both have to reach the same button. The total is then 1 + 1 = 2, while one tap on the hidden
  // button would already make it 101.
  ASSERT_TRUE(load("expect-scene ScriptProbeLayer\ntapnode btnNext\ntapnode frontNode/btnNext\nquit\n"));
  run(20);
  EXPECT_EQ(exitCode, 0) << runner.getFailure();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScriptRunnerTest, ExpectTextLooksForItsWordsInALabelOrAButtonTitle) {
  engine::Node* dialog = engine::Node::create();
  dialog->setName("dialog");
  // The line break and the space are both deliberate. The passing case below looks for words that
  // start after the break and contain a space, so expect-text has to take the rest of its line as
  // one text and find it anywhere in the label.
  engine::Text* comment = engine::Text::create("楽曲が\nありません。 別の難易度", "", 20);
  comment->setName("txtComment");
  dialog->addChild(comment);
  engine::Button* button = engine::Button::create();
  button->setName("btnClose");
  button->setTitleText("再試行");
  dialog->addChild(button);
  engine::Node* plain = engine::Node::create();
  plain->setName("plain");
  dialog->addChild(plain);
  host->addChild(dialog);
  const struct {
    const char* line;
    const char* failure;  // "" : the line passes
  } cases[] = {
      {"expect-text dialog/txtComment ありません。 別の難易度", ""},
      {"expect-text btnClose 再試行", ""},
      {"expect-text txtComment 通信", "test.txt:1: expect-text: \"txtComment\" shows \"楽曲が\nありません。 別の難易度\""},
      {"expect-text plain x", "test.txt:1: expect-text: \"plain\" shows no text"},
      {"expect-text missing x", "test.txt:1: expect-text: no visible node \"missing\""},
  };
  // Every case gets its own runner, because a failed line ends a script and its failure text stays
  // with the runner that met it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRunner one;
    std::string err;
    ASSERT_TRUE(one.loadFromString(std::string(c.line) + "\nquit\n", "test.txt", err)) << err;
    // Starting at -1 tells a script that never reached its quit hook apart from one that ended
    // with 0 or 1.
    int code = -1;
    // The hooks are given by position, and the third is the quit hook. Reordering the fields of
    // Hooks would break this initializer.
    one.setHooks({nullptr, nullptr, [&](int exit) { code = exit; }, nullptr});
    for (int i = 0; i < 3 && !one.isFinished(); ++i) {
      one.step();
      frames(1);
    }
    EXPECT_EQ(code, *c.failure ? 1 : 0);
    // rfind with position 0 only matches at the very start, so this is a prefix test. An empty
    // prefix matches every text, which leaves a passing line to be judged by its exit code alone.
    EXPECT_EQ(one.getFailure().rfind(c.failure, 0), 0u) << one.getFailure();
  }
}

TEST_F(ScriptRunnerTest, WindowLinesCompareTheWindowsSizeAndFullScreenState) {
  const struct {
    const char* line;
    bool hasWindow;
    const char* failure;  // "" : the line passes
  } cases[] = {
      {"expect-window 960 540", true, ""},
      {"expect-window 1280 720", true, "test.txt:1: expect-window: the window is 960 x 540"},
      {"expect-fullscreen 0", true, ""},
      {"expect-fullscreen 1", true, "test.txt:1: expect-fullscreen: the window is not full screen"},
      {"expect-fullscreen 0", false, "test.txt:1: expect-fullscreen: the game has no window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRunner one;
    std::string err;
    ASSERT_TRUE(one.loadFromString(std::string(c.line) + "\nquit\n", "test.txt", err)) << err;
    int code = -1;
    ScriptRunner::Hooks withWindow;
    withWindow.quit = [&](int exit) { code = exit; };
    // The size and the full-screen state are written even when the hook returns false. The last
    // case therefore shows that the return value, not the numbers, decides whether there is a
    // window.
    withWindow.window = [&](int& width, int& height, bool& fullscreen) {
      width = 960;
      height = 540;
      fullscreen = false;
      return c.hasWindow;
    };
    one.setHooks(withWindow);
    // One step is enough for both lines: a check that passes goes straight on to quit within the
    // same call, and a check that fails ends the script there.
    one.step();
    EXPECT_EQ(code, *c.failure ? 1 : 0);
    EXPECT_EQ(one.getFailure(), c.failure);
  }
}

TEST_F(ScriptRunnerTest, AFailingLineStopsTheScriptWithItsNumberAndExitCodeOne) {
  ASSERT_TRUE(load("wait 2\nwait-scene ScriptProbeLayer 5\ntap 1 1\n"));
  run(30);
  EXPECT_TRUE(runner.hasFailed());
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(runner.getFailure().rfind("test.txt:2: wait-scene: still", 0), 0u) << runner.getFailure();

  // A second runner, stepped by hand, shows that the message carries the name given at loading,
  // here s.txt, and that a failure calls the quit hook although the script has no quit line.
  ScriptRunner second;
  std::string err;
  ASSERT_TRUE(second.loadFromString("wait 1\ntapnode missing\n", "s.txt", err));
  int code = -1;
  second.setHooks({nullptr, nullptr, [&](int c) { code = c; }, nullptr});
  // The steps past the failing line are intended: stepping a failed runner further must leave its
  // exit code and its message as they are.
  for (int i = 0; i < 5; ++i) second.step();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(second.getFailure().rfind("s.txt:2: tapnode: no visible node \"missing\"", 0), 0u) << second.getFailure();
}

TEST_F(ScriptRunnerTest, WaitSceneWaitsForAReplacementAndTheEndOfTheScriptQuitsCleanly) {
  // There is no quit line, so the exit code of 0 can only come from the script reaching its end.
  // The limit of 100 is far above the few frames run before the replacement.
  ASSERT_TRUE(load("wait-scene ScriptProbeLayer 100\nexpect-scene ScriptProbeLayer\n"));
  run(5);
  EXPECT_FALSE(runner.isFinished());
  engine::Scene* next = engine::Scene::create();
  next->addChild(ScriptProbeLayer::create());
  engine::Director::getInstance()->replaceScene(next);
  run(5);
  EXPECT_TRUE(runner.isFinished());
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ScriptRunnerTest, MarkPrintsItsWordOnlyWhenTheLinesBeforeItHaveRun) {
  ASSERT_TRUE(load("wait-scene ScriptProbeLayer 100\nmark probe\nquit\n"));
  // Output is captured in two separate stretches, because only one capture of stdout may be open
  // at a time. The first has to be empty while the script still waits, and the second has to hold
  // the marked line and nothing else.
  testing::internal::CaptureStdout();
  run(3);
  const std::string before = testing::internal::GetCapturedStdout();
  engine::Scene* next = engine::Scene::create();
  next->addChild(ScriptProbeLayer::create());
  engine::Director::getInstance()->replaceScene(next);
  testing::internal::CaptureStdout();
  run(5);
  EXPECT_EQ(before, "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "mark probe\n");
  EXPECT_EQ(exitCode, 0);
}
