// LaneBindingsRunTest.cpp: the lane bindings in the game itself, headless on the build's
// own content: a key bound on the settings screen's bindings screen by a script's key is
// stored, the next run starts with it, and a run with --lane-keys names those keys on
// the screen.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"
#include "support/TestPaths.h"

namespace {

// From the select screen to the bindings screen: the settings, their list scrolled to its end.
const std::string kToBindings = testing_support::scriptToSelect() +
                                "tapnode btnConfig\n"
                                "wait-scene ConfigScene 60\n"
                                "wait 10\n"
                                "drag 480 40 480 440 10\n"
                                "drag 480 40 480 440 10\n"
                                "drag 480 40 480 440 10\n"
                                "drag 480 40 480 440 10\n"
                                "wait 60\n"
                                "tapnode btnKeyBindings\n"
                                "wait-scene KeyBindingScene 30\n";

}  // namespace

TEST(LaneBindingsRun, AKeyBoundOnTheScreenIsStoredAndPlaysFromTheNextStartUnlessKeysAreGiven) {
  const std::string work = testing_support::makeTempDir("e2e-bindings");
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  ASSERT_EQ(game.run(kToBindings +
                     "tapnode lane3/btnBind\n"
                     "wait 2\n"
                     "expect-text txtMessage Esc\n"
                     "key X\n"
                     "wait 2\n"
                     "expect-text lane3/txtKey X\n"
                     "key Escape\n"
                     "wait-scene ConfigScene 30\n"
                     "quit\n"),
            0)
      << game.output();
  EXPECT_EQ(game.stored("ps_lane_keys"), "s,d,x,space,j,k,l");

  ASSERT_EQ(game.run(kToBindings +
                     "expect-text lane3/txtKey X\n"  // the stored keys from the start of the run
                     "expect-text lane4/txtKey Space\n"
                     "quit\n"),
            0)
      << game.output();

  ASSERT_EQ(game.run(kToBindings +
                     "expect-text lane3/txtKey X\n"
                     "expect-text txtNotice Q W E R T Y U\n"
                     "quit\n",
                     {"--lane-keys", "q,w,e,r,t,y,u"}),
            0)
      << game.output();
  EXPECT_EQ(game.stored("ps_lane_keys"), "s,d,x,space,j,k,l") << "the given keys are not stored";
}
