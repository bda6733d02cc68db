// FirstRunTest.cpp: what a new player meets before the first screen: a bad command line
// refused with the usage before anything is made, --help and --version, and a quiet
// terminal (the trace lines and ALSA's own noise in the log file, not on the terminal).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/NativeBridgeAndroid.h"
#include "support/GameRun.h"
#include "support/Process.h"
#include "support/ScopedEnv.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::ScopedEnv;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The game with args, standard output and error apart, in a home whose data folders
// are under `home` (so a run that wrongly started would leave something there).
Outcome runGame(const std::string& home, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"env", "-u", "KORUMELI_DATA_DIR", "HOME=" + home, "XDG_DATA_HOME=" + home + "/xdg",
                                   "SDL_VIDEODRIVER=dummy", KORUMELI_GAME_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string errPath = testing_support::makeTempDir("e2e-first-run-err") + "/stderr";
  int pipe = -1;
  Outcome outcome;
  const pid_t pid = testing_support::spawnProcessWithPipe(argv, &pipe, errPath);
  if (pid < 0) return outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe, buffer, sizeof buffer)) != 0;) {
    if (n > 0) outcome.out.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(pipe);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = readText(errPath);
  return outcome;
}

std::vector<std::string> entriesUnder(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(entry.path().string());
  return names;
}

}  // namespace

TEST(FirstRun, BadCommandLinesAreRefusedWithTheUsageBeforeAnythingIsMade) {
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--music", "1", "--difficulty", "3"},
      {"--headless", "--music", "1", "--difficulty=0"},
      {"--headless", "--music"},                // a missing value
      {"--headless", "--music", "abc"},         // not a number
      {"--headless", "--music", "-1"},
      {"--headless", "--music", "1", "--offset-autoplay", "fast"},
      {"--no-such-option"},
      {"--frames", "0"},
      {"stray"},
  };
  for (const auto& args : cases) {
    const std::string home = testing_support::makeTempDir("e2e-first-run-home");
    std::vector<std::string> line = {"--data-dir", home + "/data"};
    line.insert(line.end(), args.begin(), args.end());
    const Outcome run = runGame(home, line);
    const std::string what = args.front() + " " + (args.size() > 1 ? args[1] : "") + " ...";
    EXPECT_EQ(run.status, 2) << what << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("korumeli: ", 0), 0u) << what << "\n" << run.err;  // the reason first
    EXPECT_NE(run.err.find("usage: korumeli [options]"), std::string::npos) << what << "\n" << run.err;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(entriesUnder(home), std::vector<std::string>{}) << what;
  }
}

TEST(FirstRun, HelpAndVersionAnswerWithoutMakingAnything) {
  const std::string home = testing_support::makeTempDir("e2e-first-run-home");
  const Outcome help = runGame(home, {"--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  for (const char* option : {"usage: korumeli", "--music ID", "--difficulty 1|2", "--verbose", "--data-dir DIR"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
  }
  const Outcome version = runGame(home, {"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("korumeli ", 0), 0u) << version.out;
  EXPECT_EQ(help.err + version.err, "");
  EXPECT_EQ(entriesUnder(home), std::vector<std::string>{});
}

// In a window (SDL's dummy video driver) with SDL's ALSA output, which on a machine without
// a sound card makes libasound print its own lines: the terminal shows at most the game's
// warnings; the start-up and ad trace lines and ALSA's lines are in the log file; --verbose
// shows the trace lines too, and the previous run's log file is kept beside the new one.
TEST(FirstRun, TheTerminalStaysQuietAndTheLogFileHasTheTrace) {
  const std::string work = testing_support::makeTempDir("e2e-first-run-quiet");
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.headless = false;
  game.verbose = false;
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv audio("SDL_AUDIODRIVER", "alsa");
  // A sanitizer build's leak checker lists its suppressions at exit: not the game's lines.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  ScopedEnv leaks("LSAN_OPTIONS", (std::string(lsan ? lsan : "") + ":print_suppressions=0").c_str());
  ASSERT_EQ(game.run("", {"--frames", "30"}), 0) << game.output();
  const std::string quiet = game.output();
  EXPECT_EQ(quiet.find("ALSA lib"), std::string::npos) << quiet;
  EXPECT_EQ(quiet.find(NativeBridgeAndroid::TAG), std::string::npos) << quiet;
  // Only the engine's warnings ("SOUND: sound output unavailable ..." here) may remain.
  const std::regex warning("[A-Z]+: .*");
  std::istringstream lines(quiet);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, warning)) << line;
  const std::string logPath = game.dataDir + "/" + NativeBridgeAndroid::FILE_NAME;
  const std::string firstLog = readText(logPath);
  EXPECT_NE(firstLog.find(std::string("D/") + NativeBridgeAndroid::TAG + ": ADS: app created"), std::string::npos)
      << firstLog;
  EXPECT_NE(firstLog.find(": init 7\n"), std::string::npos) << firstLog;

  game.verbose = true;
  ASSERT_EQ(game.run("", {"--frames", "30"}), 0) << game.output();
  EXPECT_NE(game.output().find(std::string(NativeBridgeAndroid::TAG) + ": ADS: app created"), std::string::npos)
      << game.output();
  EXPECT_EQ(game.output().find("ALSA lib"), std::string::npos) << game.output();
  EXPECT_EQ(readText(logPath + ".1"), firstLog);
}
