// FlaggerTest.cpp: the ready telop, the pause menu buttons and the end telop flow.
#include "unit/hud/HudTestEnv.h"

#include "layout/Timeline.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/IOController.h"

namespace {

// Follows Flagger through ready telop, pause menu and end telop, and reads the outcome from the
// calls the recording host collects. startGame and the continue button show the ready telop, and
// the host hears "resume" only when that has run out. Button taps go through the touch dispatcher
// at fixed screen positions, so these depend on the fixture layout.
class FlaggerTest : public HudTestEnv {
 protected:
  void SetUp() override {
    HudTestEnv::SetUp();
    flagger = Flagger::create();
    ASSERT_NE(flagger, nullptr);
    scene->addChild(flagger);
    // Code that asks the current host for its flagger, rather than holding one, now gets this one.
    host.flagger = flagger;
  }
  Flagger* flagger = nullptr;
};

TEST_F(FlaggerTest, ReadyTelopResumesAtItsEndWithoutAJingle) {
  EXPECT_FALSE(flagger->getReadyTelop()->isVisible());
  flagger->startGame();
  EXPECT_TRUE(flagger->getReadyTelop()->isVisible());
  frames(5);
  EXPECT_TRUE(host.calls.empty());
  frames(10);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"resume"}));
  EXPECT_FALSE(flagger->getReadyTelop()->isVisible());
}

TEST_F(FlaggerTest, PauseMenuContinueReplaysTheReadyTelop) {
  IOController* io = IOController::create();
  scene->addChild(io);
  tap(900, 500);  // the HUD's pause button
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pause"}));
  EXPECT_TRUE(flagger->getPauseMenu()->isVisible());
  tap(480, 330);  // btnContinue
  EXPECT_FALSE(flagger->getPauseMenu()->isVisible());
  EXPECT_TRUE(flagger->getReadyTelop()->isVisible());
  frames(15);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(FlaggerTest, RetryAndExitLeaveThePlay) {
  flagger->stopGame();
  tap(480, 250);
  // The menu is still there for a second tap because the recording host only notes "retry" and
  // leaves the play standing.
  tap(480, 170);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "retry", "exit"}));
}

TEST_F(FlaggerTest, EndTelopPerOutcomeThenEndAndNoMorePause) {
  EXPECT_EQ(Flagger::endTelopFile(RESULT_PFC), "telop/result_pfc.csb");
  EXPECT_EQ(Flagger::endJingleFile(RESULT_FAILED), "telop/resources/result_failed.ogg");
  flagger->endGame(RESULT_FULLCOMBO);
  ASSERT_NE(flagger->getEndTelop(), nullptr);
  EXPECT_EQ(flagger->getEndTelop()->getCameraMask(), Flagger::PLAY_CAMERA_MASK);
  flagger->stopGame();  // ignored once the play has ended
  EXPECT_FALSE(flagger->getPauseMenu()->isVisible());
  frames(15);
  // The list holds no "pause", so the stopGame above did not reach the host either.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"end"}));
}

}  // namespace
