// PlayWideStateTest.cpp: what a play changes outside itself (the skin directory on the
// search paths, the play-field statics, the resolution policy, the desktop lane points)
// is set for the play and back as it was after every way out, play after play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FieldPlayTest.h"
#include "base/Director.h"
#include "data/PlayerSettings.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/Utils.h"
#include "desktop/DesktopBackend.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/SequenceObject.h"

using playcore_test::ChartText;

namespace {

struct play_wide_t {
  std::vector<std::string> searchPaths;
  float judgeLinePos;
  int objectSpeed;
  int dispOffset;
  int visualOffset;
  float degreeRate;
  engine::ResolutionPolicy policy;
  engine::Size designSize;
  engine::DesktopInput::LanePoints lanePoints;
};

play_wide_t now() {
  const engine::Director* director = engine::Director::getInstance();
  return {engine::FileUtils::getInstance()->getSearchPaths(),
          SequenceObject::JUDGE_LINE_POS,
          SequenceObject::_objectSpeed,
          SequenceObject::DISP_OFFSET,
          SequenceObject::VISUAL_OFFSET,
          Judge::_degreeRate,
          director->getResolutionPolicy(),
          director->getWinSize(),
          engine::DesktopBackend::getInstance()->input().lanePoints()};
}

void expectSame(const play_wide_t& a, const play_wide_t& b) {
  EXPECT_EQ(a.searchPaths, b.searchPaths);
  EXPECT_EQ(a.judgeLinePos, b.judgeLinePos);
  EXPECT_EQ(a.objectSpeed, b.objectSpeed);
  EXPECT_EQ(a.dispOffset, b.dispOffset);
  EXPECT_EQ(a.visualOffset, b.visualOffset);
  EXPECT_EQ(a.degreeRate, b.degreeRate);
  EXPECT_EQ(a.policy, b.policy);
  EXPECT_EQ(a.designSize.width, b.designSize.width);
  EXPECT_EQ(a.designSize.height, b.designSize.height);
  for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) {
    EXPECT_EQ(a.lanePoints[k].x, b.lanePoints[k].x) << "lane " << k;
    EXPECT_EQ(a.lanePoints[k].y, b.lanePoints[k].y) << "lane " << k;
  }
}

struct NoApp : engine::Application {
  bool applicationDidFinishLaunching() override { return true; }
};

constexpr int kTilt = 9;

class PlayWideStateTest : public playcore_test::FieldPlayTest {
 protected:
  void SetUp() override {
    FieldPlayTest::SetUp();
    engine::AppOptions options;
    options.headless = true;
    ASSERT_TRUE(_backend.start(_app, options));  // the lane keys' points live in the desktop input
    // Settings unlike every default, so that each piece of state changes for the play.
    PlayerSettings* settings = PlayerSettings::getInstance();
    settings->setParam(PlayerSettings::JUDGELINE_POS, 60);
    settings->setParam(PlayerSettings::SPEED, 7);
    settings->setParam(PlayerSettings::DISPLAY_OFFSET, 30);
    settings->setParam(PlayerSettings::VISUAL_OFFSET, -25);
    settings->setParam(PlayerSettings::ROAD_DEGREE, kTilt);
    settings->setParam(PlayerSettings::FULLSCREEN, 1);
  }
  void TearDown() override {
    _backend.stop();  // before the engine it draws through is reset
    FieldPlayTest::TearDown();
  }

  static std::string chart() { return ChartText().bar(0).note(1, 300, 3).str(); }
  static std::string skinDirectory() { return Utils::getWritableDirectory() + GameScene::SKIN_DIRECTORY; }

  void expectPlaySettings(const play_wide_t& before) {
    const play_wide_t during = now();
    std::vector<std::string> paths = before.searchPaths;
    if (std::find(paths.begin(), paths.end(), skinDirectory()) == paths.end()) paths.push_back(skinDirectory());
    EXPECT_EQ(during.searchPaths, paths);
    EXPECT_EQ(during.judgeLinePos, 60.0f);
    EXPECT_EQ(during.objectSpeed, 7);
    EXPECT_EQ(during.dispOffset, 30);
    EXPECT_EQ(during.visualOffset, -25);
    EXPECT_EQ(during.degreeRate, Judge::degreeRateOf(kTilt));
    EXPECT_EQ(during.policy, engine::ResolutionPolicy::EXACT_FIT);
    for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) EXPECT_EQ(during.lanePoints[k].x, Judge::laneX(k)) << "lane " << k;
  }
  void stepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) step();
  }
  void pauseAndTap(float x, float y) {
    stepUntil([this] { return _game->getState() == GameScene::State::PLAYING; }, 120);
    tapAt(900, 500);  // the HUD's pause button, which clicks on release
    step();
    ASSERT_EQ(_game->getState(), GameScene::State::PAUSED);
    tapAt(x, y);
    step();
    stepUntil([this] { return !_left.empty(); }, 30);
    EXPECT_EQ(_left, "select");
  }
  // The play is gone from the scene; what follows may never reach it.
  void dropPlay() {
    if (_game) _game->removeFromParent();
    _game = nullptr;
    ASSERT_TRUE(GameScene::waitForLoaders(5000));
    steps(3);
  }

  NoApp _app;
  engine::DesktopBackend _backend;
};

TEST_F(PlayWideStateTest, EveryWayOutOfAPlayPutsBackWhatThePlayChanged) {
  const struct {
    const char* what;
    std::function<void()> leave;
  } ways[] = {
      {"the end of the music",
       [this] {
         stepUntil([this] { return !_left.empty(); }, 600);
         EXPECT_EQ(_left, "result");
       }},
      {"retry from the pause menu", [this] { pauseAndTap(480, 250); }},
      {"exit from the pause menu", [this] { pauseAndTap(480, 170); }},
      {"the scene taken off the stage mid-play", [this] { steps(20); }},
  };
  const play_wide_t before = now();
  // Two rounds: nothing may pile up from one play to the next.
  for (int round = 0; round < 2; ++round) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.what) + ", round " + std::to_string(round));
      _left.clear();
      ASSERT_TRUE(startPlay(chart(), 1.0));
      expectPlaySettings(before);
      way.leave();
      dropPlay();
      expectSame(now(), before);
    }
  }
}

TEST_F(PlayWideStateTest, APlayLeftWhileLoadingBuildsNothingAndChangesNothing) {
  // A package not stored yet waits for its download; a stored one goes to the loader thread at once.
  ASSERT_TRUE(startPlay(chart(), 1.0));
  dropPlay();
  const play_wide_t before = now();
  const struct {
    const char* what;
    std::string chart;
    bool stored;
  } cases[] = {
      {"while the loader runs", chart(), true},
      {"during the download", ChartText().bar(0).note(1, 400, 2).str(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameScene* game = beginPlay(c.chart, 1.0);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(packageStored(), c.stored);
    game->retain();  // to look at it after the answer has come
    dropPlay();
    EXPECT_EQ(game->getState(), GameScene::State::LEAVING);
    EXPECT_EQ(game->getJudge(), nullptr);
    EXPECT_EQ(game->getPlayField(), nullptr);
    expectSame(now(), before);
    game->release();
  }
}

TEST_F(PlayWideStateTest, ASkinDirectoryAlreadyOnTheSearchPathsStaysThereOnce) {
  engine::FileUtils::getInstance()->addSearchPath(skinDirectory());
  const play_wide_t before = now();
  ASSERT_TRUE(startPlay(chart(), 1.0));
  expectPlaySettings(before);  // not added a second time
  dropPlay();
  expectSame(now(), before);
}

}  // namespace
