// GameRun.h: runs the game binary from a test, headless unless asked otherwise, on a data
// directory and an input script.
//
//   testing_support::GameRun game(KORUMELI_GAME_BINARY, work);    // data in work/data
//   game.contentUrl = server.baseUrl();
//   game.caFile = server.caFile();
//   ASSERT_EQ(game.run("wait-scene SelectScene 3000\nquit\n"), 0) << game.output();
//   EXPECT_EQ(game.stored("101_1"), "2000000/9/2");
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// The whole file as text ("" when it cannot be read).
std::string readText(const std::string& path);

// The ids of the musics in a catalogue document ("configs/configs.json"), in its order.
std::vector<int> catalogueMusicIds(const std::string& configsJsonPath);

// Script lines shared by the runs through the screens (docs/scripting.md).
// From the start to the loading screen: logo, title, the tap that starts the sync.
std::string scriptToLogin();
// scriptToLogin() and the sync into the select screen.
std::string scriptToSelect();
// On the select screen: a tap selects the first music of the list (and starts its
// preview), a second opens its detail panel.
std::string scriptOpenFirstMusic();
// scriptOpenFirstMusic(), then its play button, up to the play screen.
std::string scriptPlayFirstMusic();

class GameRun {
 public:
  GameRun(std::string binary, std::string workDir);

  std::string dataDir;                 // work/data unless set
  std::string contentUrl;              // --content-url, when not empty
  std::string caFile;                  // --ca-file, when not empty
  std::vector<std::string> options;    // more options for every run ("--autoplay")
  bool headless = true;                // false: in a window (give it SDL_VIDEODRIVER=offscreen)
  bool verbose = true;                 // --verbose: the log's trace lines are in output() too

  // The full command line of a run on scriptFile (none when empty) with extra options.
  std::vector<std::string> commandLine(const std::string& scriptFile = "",
                                       const std::vector<std::string>& extra = {}) const;
  // Writes the script (none when empty) to work/script-N.txt, runs the game to
  // its end and returns its exit status (-1 when killed by a signal). Output: work/run-N.log.
  int run(const std::string& script, const std::vector<std::string>& extra = {});
  // Writes the script like run() and starts the game without waiting; returns its pid.
  pid_t start(const std::string& script, const std::vector<std::string>& extra = {});

  std::string output() const { return readText(_log); }  // of the last run
  const std::string& logPath() const { return _log; }
  const std::string& workDir() const { return _work; }

  // A value of the game's store, read after the game has ended ("" when none).
  std::string stored(const std::string& key) const;

 private:
  std::string writeScript(const std::string& script);

  std::string _binary;
  std::string _work;
  std::string _log;
  int _runs = 0;
};

}  // namespace testing_support
