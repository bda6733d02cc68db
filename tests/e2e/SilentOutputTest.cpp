// SilentOutputTest.cpp: the game in a window (SDL's dummy video driver, not --headless)
// on a machine whose audio output cannot open, against nginx over HTTPS. Sound falls
// back to silent blocks in real time, the log says so, and a play of a short music runs
// on the wall clock to its result screen.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/ScopedEnv.h"
#include "support/ShortContentTree.h"
#include "support/TestPaths.h"

using testing_support::ScopedEnv;

TEST(SilentOutput, WindowedPlayWithAFailingAudioDriverReachesItsResult) {
  const std::string work = testing_support::makeTempDir("e2e-silent-output");
  std::string error;
  ASSERT_TRUE(testing_support::makeShortContentTree(work + "/content", error)) << error;
  testing_support::NginxServer server(work + "/content");
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  game.headless = false;
  game.options = {"--autoplay"};
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");
  // Frames run on the wall clock here: 1800 are 30 s, for a play of about 12 s.
  const std::string script = testing_support::scriptToSelect() + "wait 30\n" +
                             testing_support::scriptPlayFirstMusic() +
                             "mark play\n"
                             "wait-scene ResultScene 1800\n"
                             "mark result\n"
                             "quit\n";
  ASSERT_EQ(game.run(script), 0) << game.output();
  const std::string output = game.output();
  EXPECT_NE(output.find("sound output unavailable: the game runs silently"), std::string::npos) << output;
  EXPECT_NE(output.find("mark result"), std::string::npos) << output;
}
