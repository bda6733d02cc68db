// LibraryPlayTest.cpp: the local library as a player meets it, the game binary run as a
// player runs it. A set of our own making (MP3 audio, two 7-key difficulties and a 4-key
// one, a background picture, hostile entries) is imported, then both charts are autoplayed
// with `--music ID --difficulty 1/2` to outcome=pfc with no content server (headless; in a
// window to its result); a music whose audio was damaged is refused with a reason; and a
// set left in the import folder shows on the select screen beside the server's musics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChartSetMaker.h"
#include "support/ClosedPort.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/ScopedEnv.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

constexpr int kMusic = 1000000000;  // the library's first id

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// The "result ..." or "error ..." line of a --music run.
std::string outcomeLine(const std::string& output) {
  for (const char* start : {"result ", "error "}) {
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
      if (at == 0 || output[at - 1] == '\n') return output.substr(at, output.find('\n', at) - at);
    }
  }
  return "<none>";
}

class LibraryPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setWork = makeTempDir("e2e-library-set");
    const auto mp3 = makeToneMp3(setWork, 5);
    if (mp3.empty()) return;
    set = setWork + "/Harbour Tone.osz";
    writeBytes(set, makeTestSet(mp3));
  }
  void SetUp() override {
    ASSERT_FALSE(set.empty()) << "lame is needed to make the MP3 audio";
    work = makeTempDir("e2e-library");
    game = std::make_unique<GameRun>(KORUMELI_GAME_BINARY, work);
    game->contentUrl = nowhere.url();  // a server that refuses every connection
    game->options = {"--autoplay"};
  }
  void importSet() {
    ASSERT_EQ(game->run("", {"import", set}), 0) << game->output();
    ASSERT_NE(game->output().find("imported music=1000000000 difficulty=2 chart=Hard"), std::string::npos)
        << game->output();
  }

  static std::string setWork;
  static std::string set;
  ClosedPort nowhere;
  std::string work;
  std::unique_ptr<GameRun> game;
};

std::string LibraryPlay::setWork;
std::string LibraryPlay::set;

}  // namespace

TEST_F(LibraryPlay, BothChartsPlayHeadlessToAPerfectFullComboWithNoServer) {
  importSet();
  struct Case {
    const char* difficulty;
    const char* line;  // Easy: seven taps and a long note (two judgements); Hard: 24 taps
  } cases[] = {
      {"1", "result music=1000000000 difficulty=1 notes=9 perfect=9 great=0 good=0 miss=0 maxcombo=9 "
            "score=1000000 bonus=1000000 total=2000000 rank=sss outcome=pfc"},
      {"2", "result music=1000000000 difficulty=2 notes=24 perfect=24 great=0 good=0 miss=0 maxcombo=24 "
            "score=1000000 bonus=1000000 total=2000000 rank=sss outcome=pfc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game->run("", {"--music", std::to_string(kMusic), "--difficulty", c.difficulty}), 0) << game->output();
    EXPECT_EQ(outcomeLine(game->output()), c.line);
  }
}

TEST_F(LibraryPlay, AChartPlaysInAWindowToo) {
  importSet();
  game->headless = false;
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");  // no GL driver, whose allocations outlive it
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  EXPECT_EQ(game->run("", {"--music", std::to_string(kMusic), "--difficulty", "2"}), 0) << game->output();
  // Here the frames come on the wall clock, and on a busy machine late frames make late
  // autoplay touches: the play is checked to its end, not for its judgements.
  const std::string line = outcomeLine(game->output());
  EXPECT_EQ(line.rfind("result music=1000000000 difficulty=2 notes=24 ", 0), 0u) << line;
}

TEST_F(LibraryPlay, AMusicWhoseAudioWasDamagedIsRefusedWithItsReason) {
  importSet();
  const std::string audio = game->dataDir + "/library/1000000000/files/song.mp3";
  ASSERT_TRUE(fs::is_regular_file(audio));
  std::ofstream(audio, std::ios::binary | std::ios::trunc) << "not audio";
  EXPECT_EQ(game->run("", {"--music", std::to_string(kMusic)}), 1) << game->output();
  EXPECT_EQ(outcomeLine(game->output()),
            "error the local music cannot be played: the audio song.mp3 cannot be read or does not decode");
  // An id the library never gave is not there either, and says so the same way.
  EXPECT_EQ(game->run("", {"--music", std::to_string(kMusic + 7)}), 1) << game->output();
  EXPECT_EQ(outcomeLine(game->output()), "error the music is not in the catalogue");
}

TEST_F(LibraryPlay, ASetInTheImportFolderShowsOnTheSelectScreenBesideTheServersMusics) {
  NginxServer server(KORUMELI_CONTENT_DIR);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  fs::create_directories(game->dataDir + "/import");
  fs::copy_file(set, game->dataDir + "/import/Harbour Tone.osz");
  // The scan commits the music folder, then the browser rebuilds within a frame or two.
  const std::string committed = game->dataDir + "/library/1000000000/jacket.jpg";
  ASSERT_EQ(game->run(scriptToSelect() + "wait-file " + committed + " 60\n" +
                      "wait 30\n"
                      "expect-text music/txtTitle Harbour Tone\n"
                      "expect-text music/txtSubtitle Korumeli Tests\n"
                      "tapnode sort/btnArtist\n"
                      "wait 30\n"
                      "expect-text folder/txtTitle Korumeli Tests\n"
                      "quit\n"),
            0)
      << game->output();
}
