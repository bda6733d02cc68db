// PauseFlowTest.cpp: the pause menu holds the play until the player chooses, also
// when it opens during a ready telop; Escape and the back key open it in a play and
// continue from it, through the desktop input.
#include <SDL.h>
#include <gtest/gtest.h>

#include "FieldPlayTest.h"
#include "scenes/game/Flagger.h"

using playcore_test::ChartText;

namespace {

class PauseFlowTest : public playcore_test::FieldPlayTest {
 protected:
  bool startSmallPlay() { return startPlay(ChartText().bar(0).note(1, 500, 3).note(1, 900, 4).str(), 1.5); }
  Flagger* flagger() const { return _game->getFlagger(); }
  bool menuShown() const { return flagger()->getPauseMenu()->isVisible(); }
  bool telopShown() const { return flagger()->getReadyTelop()->isVisible(); }
  bool musicRuns() const { return _game->getMusicGameData()->bgmSource->isPlay(); }
  void pause(bool byKey) {
    if (byKey) {
      pressBack(SDLK_ESCAPE);
    } else {
      tapAt(900, 500);  // the HUD's pause button
      step();           // it clicks on release
    }
  }
  void tapContinue() {
    tapAt(480, 330);
    step();
  }
  void playUntilRunning() {
    for (int i = 0; i < 120 && _game->getState() != GameScene::State::PLAYING; ++i) step();
    ASSERT_EQ(_game->getState(), GameScene::State::PLAYING);
  }
};

TEST_F(PauseFlowTest, APauseDuringAReadyTelopHoldsThePlayUntilContinue) {
  const struct {
    const char* what;
    bool afterContinue;  // the telop that "continue" starts, not the first one
    bool byKey;
  } cases[] = {
      {"pause button in the first ready telop", false, false},
      {"Escape in the first ready telop", false, true},
      {"pause button in the telop after continue", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(startSmallPlay());
    if (c.afterContinue) {
      playUntilRunning();
      steps(20);
      pause(false);
      steps(5);
      tapContinue();
    }
    steps(3);
    ASSERT_TRUE(telopShown());
    const int64_t pausedAt = _game->getCurrentTime();
    pause(c.byKey);
    steps(60);  // well past the telop's end
    EXPECT_EQ(_game->getState(), GameScene::State::PAUSED);
    EXPECT_TRUE(menuShown());
    EXPECT_FALSE(telopShown());
    EXPECT_FALSE(_game->isPlaying());
    EXPECT_FALSE(musicRuns());
    EXPECT_EQ(_game->getCurrentTime(), pausedAt);

    tapContinue();
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(telopShown());
    EXPECT_EQ(_game->getState(), GameScene::State::PAUSED);  // until the telop ends
    steps(15);
    EXPECT_EQ(_game->getState(), GameScene::State::PLAYING);
    steps(10);
    EXPECT_TRUE(musicRuns());
    EXPECT_GT(_game->getCurrentTime(), pausedAt);
  }
}

TEST_F(PauseFlowTest, EscapeAndTheBackKeyPauseARunningPlayAndContinueIt) {
  const struct {
    const char* name;
    int key;
  } keys[] = {{"Escape", SDLK_ESCAPE}, {"Android back", SDLK_AC_BACK}};
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    ASSERT_TRUE(startSmallPlay());
    playUntilRunning();
    steps(10);
    pressBack(key);
    EXPECT_EQ(_game->getState(), GameScene::State::PAUSED);
    EXPECT_TRUE(menuShown());
    step();  // the stop reaches the mixer at its next block
    const int64_t pausedAt = _game->getCurrentTime();
    steps(30);
    EXPECT_EQ(_game->getCurrentTime(), pausedAt);

    pressBack(key);  // in the menu: continue
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(telopShown());
    steps(15);
    EXPECT_EQ(_game->getState(), GameScene::State::PLAYING);
    steps(5);
    EXPECT_GT(_game->getCurrentTime(), pausedAt);
  }
}

}  // namespace
