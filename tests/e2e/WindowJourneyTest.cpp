// WindowJourneyTest.cpp: the game in a real window on an X display without a window
// manager (the tests' Xvfb, SDL's x11 video driver and dummy audio), driven by an input
// script against nginx over HTTPS, on musics that last seconds: F11 to full screen and
// back as the X server has the window, Escape's quit question on the title, the data
// repair's dialogs answered by Enter, the sync, the settings screen drawn as a headless
// run draws it, the language switched to English and back, Escape closing the detail
// panel, a play paused by Escape and continued, its result, and the way back to the
// select screen.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "render/Renderer.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/Process.h"
#include "support/ScopedEnv.h"
#include "support/ShortContentTree.h"
#include "support/SurfaceCompare.h"
#include "support/TestPaths.h"
#include "support/XWindowGeometry.h"

namespace {

using namespace std::chrono_literals;
using testing_support::readText;

using testing_support::XWindowGeometry;

XWindowGeometry windowGeometry(const std::string& work) {
  return testing_support::xWindowGeometry({"-name", engine::Renderer::kWindowTitle}, work);
}

// A started game whose script stops at "mark NAME" + "wait-file WORK/NAME" until the
// test has looked at the window and releases it.
class RunningGame {
 public:
  RunningGame(const testing_support::GameRun& game, pid_t pid) : _game(game), _pid(pid) {}
  ~RunningGame() { finish(); }

  bool reach(const std::string& mark) {
    const std::string line = "mark " + mark + "\n";
    auto seen = [&] { return _game.output().find(line) != std::string::npos; };
    return testing_support::waitUntil([&] { return seen() || ended(); }, 60s) && seen();
  }
  void release(const std::string& mark) { std::ofstream(_game.workDir() + "/" + mark) << "1"; }

  // The exit status; kills a run that is still going after the limit.
  int finish(std::chrono::milliseconds limit = 0ms) {
    if (!ended() && _pid > 0) {
      const int code = testing_support::waitForExit(_pid, limit);
      _pid = -1;
      return code;
    }
    return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
  }

 private:
  bool ended() {
    if (_pid > 0 && waitpid(_pid, &_status, WNOHANG) == _pid) _pid = -1;
    return _pid <= 0;
  }

  const testing_support::GameRun& _game;
  pid_t _pid;
  int _status = 0;
};

// Where the detail panel's PLAY button lies (design coordinates): a tap there starts a play
// only while the panel is open.
const std::string kTapPlay = "tap 670 112\n";

// From the select screen to a picture of the settings screen.
std::string configScreenshot(const std::string& path) {
  return "wait 30\n"
         "tapnode btnConfig\n"
         "wait-scene ConfigScene 60\n"
         "wait 30\n"
         "screenshot " + path + "\n";
}

std::string journey(const std::string& work) {
  auto stopAt = [&](const std::string& mark) { return "mark " + mark + "\nwait-file " + work + "/" + mark + " 60\n"; };
  return "wait-scene LogoScene 10\n"
         "wait-scene TitleScene 600\n"
         "wait 30\n"
         "expect-window 960 540\n"
         "expect-fullscreen 0\n" +
         stopAt("windowed") +
         "key F11\n"
         "wait 30\n"
         "expect-fullscreen 1\n"
         "expect-window 1280 720\n" +
         stopAt("full") +
         "key F11\n"
         "wait 30\n"
         "expect-fullscreen 0\n"
         "expect-window 960 540\n" +
         stopAt("restored") +
         // Escape on the title asks whether to quit; Escape again is its "no".
         "key Escape\n"
         "wait 10\n"
         "expect-text dialog/txtComment ゲームを終了しますか\n"
         "key Escape\n"
         "wait 10\n"
         "expect-scene TitleScene\n"
         // The data repair's question, its "yes" and its report, answered by Enter.
         "tapnode btnRepair\n"
         "wait 20\n"
         "expect-text dialog/txtComment よろしいですか\n"
         "key Return\n"
         "wait 10\n"
         "expect-text dialog/txtComment データ修復が完了しました\n"
         "key Return\n"
         "wait 10\n"
         "expect-scene TitleScene\n"
         "wait 5\n" +
         // The sync, the settings screen, then back to the select screen.
         "tapnode touchPanel\n"
         "wait-scene LoginScene 10\n"
         "wait-scene SelectScene 3000\n" +
         configScreenshot(work + "/config-window.png") +
         // The language row at the bottom: English rebuilds the screen in English, and
         // Japanese brings it back.
         "drag 480 100 480 500 15\n"
         "drag 480 100 480 500 15\n"
         "drag 480 100 480 500 15\n"
         "drag 480 100 480 500 15\n"
         "wait 60\n"
         "tapnode ps_language/selecter/btnNext\n"  // the system's (Japanese here), then 日本語
         "wait 10\n"
         "tapnode ps_language/selecter/btnNext\n"  // English
         "wait 30\n"
         "expect-scene ConfigScene\n"
         "expect-text btnBack Back\n"
         "tapnode ps_language/selecter/btnPrev\n"  // 日本語
         "wait 30\n"
         "expect-text btnBack 戻る\n"
         "tapnode btnBack\n"
         "wait-scene SelectScene 60\n"
         "wait 30\n" +
         // Escape closes the detail panel: its PLAY button's place starts nothing then.
         testing_support::scriptOpenFirstMusic() +
         "key Escape\n"
         "wait 60\n" + kTapPlay +
         "wait 30\n"
         "expect-scene SelectScene\n" +
         "tapnode music/button\n"  // still selected: one tap opens the panel again
         "wait 30\n" + kTapPlay +
         "wait-scene GameScene 60\n"
         // Escape pauses the play (the menu's continue button shows), continue plays on.
         "wait 240\n"
         "key Escape\n"
         "wait 20\n"
         "tapnode btnContinue\n"
         "mark continued\n"
         // Frames run on the wall clock: 2400 are 40 s, for a play of about 12 s.
         "wait-scene ResultScene 2400\n"
         "mark result\n"
         "wait 170\n"
         "tapnode frontNode/btnNext\n"
         "wait-scene SelectScene 200\n"
         "quit\n";
}

SDL_Surface* loadRgba(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

}  // namespace

TEST(WindowJourney, FullScreenADialogThePauseAndAPlayToItsResultInARealWindow) {
  const std::string work = testing_support::makeTempDir("e2e-window");
  std::string error;
  ASSERT_TRUE(testing_support::makeShortContentTree(work + "/content", error)) << error;
  testing_support::NginxServer server(work + "/content");
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-display.sh";
  testing_support::ScopedEnv video("SDL_VIDEODRIVER", "x11");
  testing_support::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");

  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  game.headless = false;
  game.options = {"--autoplay"};
  RunningGame run(game, game.start(journey(work)));

  // F11 makes the window cover the screen and gives it its size and place back.
  XWindowGeometry windowed, full, restored;
  for (auto [mark, seen] : {std::pair{"windowed", &windowed}, std::pair{"full", &full}, std::pair{"restored", &restored}}) {
    ASSERT_TRUE(run.reach(mark)) << game.output();
    *seen = windowGeometry(work);
    run.release(mark);
  }
  EXPECT_EQ(windowed.width, 960);
  EXPECT_EQ(windowed.height, 540);
  EXPECT_EQ(full, (XWindowGeometry{0, 0, 1280, 720}));
  EXPECT_EQ(restored, windowed);

  ASSERT_EQ(run.finish(120s), 0) << game.output();
  const std::string output = game.output();
  EXPECT_NE(output.find("mark continued"), std::string::npos) << output;
  EXPECT_NE(output.find("mark result"), std::string::npos) << output;

  // The window's renderer draws the settings screen as the offscreen one does.
  testing_support::GameRun headless(KORUMELI_GAME_BINARY, work);
  headless.dataDir = work + "/headless-data";
  headless.contentUrl = server.baseUrl();
  headless.caFile = server.caFile();
  ASSERT_EQ(headless.run(testing_support::scriptToSelect() +
                                 configScreenshot(work + "/config-headless.png") + "quit\n"), 0) << headless.output();
  SDL_Surface* onWindow = loadRgba(work + "/config-window.png");
  SDL_Surface* offscreen = loadRgba(work + "/config-headless.png");
  ASSERT_NE(onWindow, nullptr);
  ASSERT_NE(offscreen, nullptr);
  const testing_support::SurfaceDifference d = testing_support::compareSurfaces(onWindow, offscreen, 8);
  EXPECT_FALSE(d.sizeMismatch);
  // The window's GL renderer and the software one rasterise the soft edges of the drawn
  // panels and glows a little differently: about 1.6 % of this screen.
  EXPECT_LT(d.fraction(), 0.025) << d.differing << " pixels differ, by up to " << d.maxChannel;
  SDL_FreeSurface(onWindow);
  SDL_FreeSurface(offscreen);
}
