// ApplicationTest.cpp: the frame loop on the virtual clock, lifecycle hooks,
// and how options, environment and build settings combine.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"

using namespace engine;

namespace {

// Application for the tests below: it records the lifecycle hooks in call order, and launchOk
// decides what the launch hook returns. The background and foreground hooks also stop and start
// the director's animation, so their effect shows in its frame count.
struct TestApp : Application {
  std::vector<std::string> hooks;
  bool launchOk = true;
  bool applicationDidFinishLaunching() override {
    hooks.push_back("launch");
    // A failed launch hands over no scene, so nothing is left waiting in the shared director for a
    // later test.
    if (launchOk) Director::getInstance()->runWithScene(Scene::create());
    return launchOk;
  }
  void applicationDidEnterBackground() override {
    hooks.push_back("background");
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    hooks.push_back("foreground");
    Director::getInstance()->startAnimation();
  }
};

// Parses args as a command line without touching the process environment: env stands in for it.
// args is taken by value because the program name has to go in front, where argv[0] belongs. Pass
// line when a test registers its own options; otherwise a fresh CommandLine is used.
bool parse(std::vector<const char*> args, AppOptions& out, std::string& error,
           std::map<std::string, std::string> env = {}, CommandLine* line = nullptr) {
  CommandLine local;
  CommandLine& cl = line ? *line : local;
  args.insert(args.begin(), "korumeli");
  // An unset variable gives nullptr, not an empty string. The returned pointers point into env, so
  // they last only until this helper returns.
  auto lookup = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  return cl.parse(static_cast<int>(args.size()), args.data(), lookup, out, error);
}

}  // namespace

TEST(Application, HeadlessRunStopsAfterFramesOnTheVirtualClock) {
  TestApp app;
  AppOptions options;
  options.headless = true;
  options.frames = 120;
  // The director is shared by all tests and its total carries on from earlier runs, so only the
  // difference is compared.
  unsigned before = Director::getInstance()->getTotalFrames();
  EXPECT_EQ(app.run(options), 0);
  EXPECT_EQ(app.getFrameCount(), 120u);
  EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 120u);
  // 120 frames of 1/60 s each make 2.0 s.
  EXPECT_NEAR(app.getClockSeconds(), 2.0, 1e-9);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);  // ended with the run
}

// --fps replaces the rate the launch hook set: frames on the virtual clock are that long,
// and on the wall clock they never come faster.
TEST(Application, FpsOptionSetsTheFrameInterval) {
  AppOptions options;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--fps", "20", "--frames", "10"}, options, error)) << error;
  TestApp virtualRun;
  EXPECT_EQ(virtualRun.run(options), 0);
  EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 20);
  // 10 frames of 1/20 s each make 0.5 s.
  EXPECT_NEAR(virtualRun.getClockSeconds(), 0.5, 1e-9);

  ASSERT_TRUE(parse({"--fps", "50", "--frames", "6"}, options, error)) << error;
  TestApp wallRun;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(wallRun.run(options), 0);
  // At 50 frames a second one wait is 20 ms, so at least 100 ms pass. Only the lower bound is
  // checked, since a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5 * 20)) << "6 frames, 5 waits";
  // The interval outlives the run in the shared director; left at 1/50 it would change the clock
  // sums of other tests.
  Director::getInstance()->setAnimationInterval(1.0 / 60);
}

TEST(Application, BackgroundStopsFramesUntilForeground) {
  TestApp app;
  app.setClock(Application::Clock::Virtual);
  unsigned before = Director::getInstance()->getTotalFrames();
  app.enterBackground();
  app.enterBackground();  // repeated notices are one change
  app.stepFrame();
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), before);
  app.enterForeground();
  app.stepFrame();
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), before + 1);
  // There is no "launch" entry because the test steps frames itself instead of calling run().
  EXPECT_EQ((std::vector<std::string>{"background", "foreground"}), app.hooks);
}

TEST(Application, FailedLaunchAndPumpQuit) {
  TestApp app;
  app.launchOk = false;
  EXPECT_EQ(app.run(AppOptions{}), 1);
  TestApp second;
  int polls = 0;
  // The pump is asked before each frame: calls 1 and 2 let a frame run, call 3 returns false and
  // ends the run with status 0 after two frames.
  second.setEventPump([&] { return ++polls < 3; });
  AppOptions headless;
  headless.headless = true;
  EXPECT_EQ(second.run(headless), 0);
  EXPECT_EQ(second.getFrameCount(), 2u);
}

TEST(CommandLine, OptionsOverrideEnvironmentOverrideBuild) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(parse({}, o, error));
  EXPECT_EQ(o.laneKeys, "s,d,f,space,j,k,l");  // the build setting
  ASSERT_TRUE(parse({}, o, error, {{"KORUMELI_LANE_KEYS", "a,s,d,f,g,h,j"}, {"KORUMELI_CONTENT_URL", "https://c.example/x"}}));
  EXPECT_EQ(o.laneKeys, "a,s,d,f,g,h,j");
  EXPECT_EQ(o.contentUrl, "https://c.example/x/");  // always ends in "/"
  // Covers both spellings, "--name value" and "--name=value". Lane keys and data directory are
  // also set in the environment, and the command line wins for both.
  ASSERT_TRUE(parse({"--lane-keys", "q,w,e,r,t,y,u", "--content-url=https://o.example/", "--data-dir", "/tmp/k",
                     "--frames", "30", "--headless"},
                    o, error, {{"KORUMELI_LANE_KEYS", "a,s,d,f,g,h,j"}, {"KORUMELI_DATA_DIR", "/env"}}));
  EXPECT_EQ(o.laneKeys, "q,w,e,r,t,y,u");
  EXPECT_EQ(o.contentUrl, "https://o.example/");
  EXPECT_EQ(o.dataDir, "/tmp/k");
  EXPECT_EQ(o.frames, 30);
  EXPECT_TRUE(o.headless);
}

TEST(CommandLine, GameOptionsAreRegisteredAndListed) {
  CommandLine line;
  ASSERT_TRUE(line.addOption("autoplay", "", "play every note perfectly"));
  ASSERT_TRUE(line.addOption("music", "ID", "play this music"));
  // A built-in option's name can't be registered again.
  EXPECT_FALSE(line.addOption("headless", "", "taken"));
  AppOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--autoplay", "--music", "12"}, o, error, {}, &line));
  EXPECT_TRUE(o.hasGameOption("autoplay"));
  EXPECT_EQ(o.getGameOption("music"), "12");
  std::string help = line.helpText("korumeli");
  for (const char* name : {"--help", "--headless", "--data-dir DIR", "--content-url URL", "--ca-file FILE",
                           "--font FILE", "--frames N", "--fps N", "--lane-keys KEYS", "--autoplay", "--music ID"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

TEST(CommandLine, GameOptionValuesAreCheckedAsTheyAreParsed) {
  CommandLine line;
  // Both ends of the range count: 2 is accepted below, while 0 and 3 are refused.
  ASSERT_TRUE(line.addOption("difficulty", "1|2", "difficulty", CommandLine::wholeNumber(1, 2)));
  AppOptions o;
  std::string error;
  EXPECT_TRUE(parse({"--difficulty", "2"}, o, error, {}, &line)) << error;
  // "1.5" and "2x" start with a valid digit, so the whole text must be read as the number; the
  // last value is too long for the usual integer types.
  for (const char* bad : {"3", "0", "", "1.5", "2x", "99999999999999999999"}) {
    EXPECT_FALSE(parse({"--difficulty", bad}, o, error, {}, &line)) << bad;
    EXPECT_EQ(error, std::string("--difficulty needs a whole number from 1 to 2, not \"") + bad + "\"");
    EXPECT_FALSE(parse({(std::string("--difficulty=") + bad).c_str()}, o, error, {}, &line)) << bad;
  }
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
  // Covers an unknown option, missing values, numbers out of range or with trailing text, a value
  // given to a flag, and a plain word, which is refused by default.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"}, {"--frames"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames", "-3"},
      {"--headless=yes"}, {"stray"}, {"--data-dir"}, {"--fps", "0"}, {"--fps", "1001"}, {"--fps", "60.5"},
  };
  for (const auto& args : cases) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(parse(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(CommandLine, WordsThatAreNotOptionsAreKeptInOrderWhenAccepted) {
  CommandLine line;
  ASSERT_TRUE(line.addOption("dry-run", "", "print only"));
  line.setAcceptsArguments(true);
  AppOptions o;
  std::string error;
  // Options on both sides of the subcommand; a value that looks like a word stays a value.
  ASSERT_TRUE(parse({"--data-dir", "import", "import", "a.osz", "--dry-run", "--", "--b.osz"}, o, error, {}, &line))
      << error;
  // The first "import" is the value of --data-dir and the second is kept as a word. "--" ends the
  // options and is itself dropped, so "--b.osz" counts as a word despite its dashes.
  EXPECT_EQ(o.dataDir, "import");
  EXPECT_TRUE(o.hasGameOption("dry-run"));
  EXPECT_EQ(o.arguments, (std::vector<std::string>{"import", "a.osz", "--b.osz"}));
}
