// ImportTest.cpp: `korumeli import` and `korumeli import --dry-run` as a player runs them,
// on an .osz of our own making (MP3 audio, two 7-key charts and a 4-key one, a background
// picture, a "../" entry and an absolute one): the exact lines, the exit statuses, the
// game's options on either side of the word, and nothing written by a dry run or a
// failure. No content server, window or sound device is there to help.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChartSetMaker.h"
#include "support/GameRun.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

struct run_t {
  int status = -1;
  std::string out;
  std::string err;
};

// The game binary with args; standard output and error apart.
run_t runGame(const std::string& work, std::vector<std::string> args) {
  args.insert(args.begin(), KORUMELI_GAME_BINARY);
  const std::string errPath = work + "/stderr.txt";
  fs::remove(errPath);
  int pipe = -1;
  run_t run;
  const pid_t pid = spawnProcessWithPipe(args, &pipe, errPath);
  if (pid < 0) return run;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe, buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<size_t>(n));
  close(pipe);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = readText(errPath);
  return run;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

class ImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = makeTempDir("e2e-import");
    const auto mp3 = makeToneMp3(work, 5);
    if (mp3.empty()) return;
    archive = work + "/Harbour Tone.osz";
    const auto bytes = makeTestSet(mp3);
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
  }
  void SetUp() override {
    ASSERT_FALSE(archive.empty()) << "lame is needed to make the MP3 audio";
    dataDir = makeTempDir("e2e-import-data");
  }

  static std::string work;
  static std::string archive;
  std::string dataDir;
};

std::string ImportTest::work;
std::string ImportTest::archive;

const std::vector<std::string> kSkips = {
    "skip file=../escape.txt reason=unsafe path",
    "skip file=/absolute.txt reason=unsafe path",
    "skip file=Korumeli Tests - Harbour Tone (4K).osu reason=keys=4",
};

}  // namespace

TEST_F(ImportTest, ImportPrintsEachPlayableChartAndAgainKeepsTheIds) {
  // --data-dir after the word, then before it.
  const run_t first = runGame(work, {"import", archive, "--data-dir", dataDir});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  std::vector<std::string> expected = kSkips;
  expected.push_back("imported music=1000000000 difficulty=1 chart=Easy");
  expected.push_back("imported music=1000000000 difficulty=2 chart=Hard");
  EXPECT_EQ(linesOf(first.out), expected);
  EXPECT_NE(first.err.find("progress done=1 total=1\n"), std::string::npos) << first.err;
  EXPECT_TRUE(fs::is_regular_file(dataDir + "/library/1000000000/jacket.jpg"));
  EXPECT_FALSE(fs::exists(work + "/escape.txt"));
  EXPECT_FALSE(fs::exists(dataDir + "/escape.txt"));

  const run_t again = runGame(work, {"--data-dir=" + dataDir, "import", archive});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  expected = kSkips;
  expected.push_back("already music=1000000000 difficulty=1 chart=Easy");
  expected.push_back("already music=1000000000 difficulty=2 chart=Hard");
  EXPECT_EQ(linesOf(again.out), expected);
}

TEST_F(ImportTest, ADryRunPrintsTheNotesAndWritesNothing) {
  const run_t run = runGame(work, {"--data-dir", dataDir, "import", "--dry-run", archive});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_GE(lines.size(), kSkips.size() + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), kSkips);
  // Easy: seven taps every 400 ms from 500 walking the lanes, then a hold in lane 3.
  std::vector<std::string> easy = {"chart format=osu difficulty=Easy objects=8"};
  for (int i = 0; i < 7; ++i) {
    easy.push_back("note time=" + std::to_string(500 + 400 * i) + " lane=" + std::to_string(i) + " kind=tap");
  }
  easy.push_back("note time=3500 lane=3 kind=long end=3900");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 3 + 9), easy);
  EXPECT_EQ(lines[12], "chart format=osu difficulty=Hard objects=24");
  EXPECT_EQ(lines[13], "note time=500 lane=0 kind=tap");
  EXPECT_EQ(lines.back(), "note time=3375 lane=2 kind=tap");
  EXPECT_TRUE(fs::is_empty(dataDir));
}

TEST_F(ImportTest, NothingToImportIsAnErrorThatChangesNothing) {
  const std::string notArchive = work + "/text.osz";
  std::ofstream(notArchive) << "osu file format v14\n";
  const run_t bad = runGame(work, {"import", "--data-dir", dataDir, notArchive, work + "/missing.osu"});
  EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
  EXPECT_EQ(linesOf(bad.out), (std::vector<std::string>{
                                  "skip file=" + work + "/missing.osu reason=no such file or folder",
                                  "skip file=text.osz reason=not a zip archive",
                                  "error no such file or folder",
                              }));
  EXPECT_FALSE(fs::exists(dataDir + "/library/1000000000"));

  // One good set among bad paths imports, and the run succeeds.
  const run_t mixed = runGame(work, {"import", "--data-dir", dataDir, notArchive, archive});
  EXPECT_EQ(mixed.status, 0) << mixed.out;
  EXPECT_NE(mixed.out.find("imported music=1000000000 difficulty=2 chart=Hard\n"), std::string::npos);

  EXPECT_EQ(runGame(work, {"import", "--data-dir", dataDir}).status, 2);
  EXPECT_EQ(runGame(work, {"--dry-run"}).status, 2);
  EXPECT_EQ(runGame(work, {"export", archive}).status, 2);
}
