// ScreensFlowTest.cpp: the game run headless with input scripts against nginx over
// HTTPS: logo, title and start-up sync into an empty data directory up to the
// select screen; a play, its result screen and the way back, with the best result
// kept across runs, and an autoplayed play that stores nothing; data repair (after its
// question) and the sync that downloads the files again; Escape on the title, whose
// "yes" ends the game; a failing script line.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

size_t filesUnder(const fs::path& dir) {
  if (!fs::is_directory(dir)) return 0;
  size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) n += entry.is_regular_file();
  return n;
}

using testing_support::readText;

std::vector<int> catalogueMusicIds() {
  return testing_support::catalogueMusicIds(std::string(KORUMELI_CONTENT_DIR) + "/configs/configs.json");
}

class ScreensFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new testing_support::NginxServer(testing_support::buildPath("content")); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->isRunning()) << server->errorLog();
    work = testing_support::makeTempDir("e2e-screens");
    game = std::make_unique<testing_support::GameRun>(KORUMELI_GAME_BINARY, work);
    game->contentUrl = server->baseUrl();
    game->caFile = server->caFile();
    data = game->dataDir;
  }

  // Runs the game on a script; returns its exit status. The output goes to work/run-N.log.
  int play(const std::string& script, bool autoplay = false) {
    const int status = game->run(script, autoplay ? std::vector<std::string>{"--autoplay"} : std::vector<std::string>{});
    log = game->logPath();
    return status;
  }
  // The stored best normal results by music ("score/rank/grade"), as the store holds
  // them, read by this process after the game has ended.
  std::map<int, std::string> storedResults() const {
    std::map<int, std::string> results;
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (!store->open(data + "/korumeli.db")) return results;
    for (int id : catalogueMusicIds()) {
      std::string value = store->getStringForKey((std::to_string(id) + "_1").c_str());
      if (!value.empty()) results[id] = value;
    }
    store->close();
    return results;
  }
  size_t cached() const {
    return filesUnder(data + "/korumeli/artist-image") + filesUnder(data + "/korumeli/music-image") +
           filesUnder(data + "/korumeli/music");
  }
  size_t expectedAssets() const {
    const std::string content = testing_support::buildPath("content");
    size_t previews = 0;
    for (const auto& entry : fs::directory_iterator(content + "/music")) previews += entry.path().extension() == ".ogg";
    return filesUnder(content + "/artist-image") + filesUnder(content + "/music-image") + previews;
  }

  static testing_support::NginxServer* server;
  std::unique_ptr<testing_support::GameRun> game;
  std::string work, data, log;
};

testing_support::NginxServer* ScreensFlow::server = nullptr;

// Logo, title and the start-up sync up to the select screen.
const std::string kToSelect = testing_support::scriptToSelect() + "expect-scene SelectScene\n";
const std::string kSyncAndQuit = kToSelect + "quit\n";

}  // namespace

TEST_F(ScreensFlow, LogoTitleAndSyncIntoAnEmptyDataDirectoryReachTheSelectScreen) {
  ASSERT_EQ(play(kSyncAndQuit), 0) << readText(log);
  EXPECT_EQ(cached(), expectedAssets());
  EXPECT_GT(cached(), 0u);
}

TEST_F(ScreensFlow, APlayCountsUpStoresTheBestAndNextLeadsToSelectButAnAutoplayStoresNothing) {
  ASSERT_FALSE(catalogueMusicIds().empty());
  // The first music of the list on normal, once the list has come in.
  const std::string toResult =
      kToSelect + "wait 30\n" + testing_support::scriptPlayFirstMusic() + "wait-scene ResultScene 30000\n";
  // The count-up: score and bonus each wait 15 frames and count over 30; the buttons come after.
  const std::string next = "wait 20\n"
                           "expect-scene ResultScene\n"
                           "wait 120\n"
                           "tapnode frontNode/btnNext\n"
                           "wait-scene SelectScene 200\n"
                           "quit\n";
  ASSERT_EQ(play(toResult + next, true), 0) << readText(log);
  EXPECT_EQ(storedResults(), (std::map<int, std::string>{})) << "an autoplayed play is not the player's";

  // The player's own play (nobody touches: every note missed, failed) is stored.
  ASSERT_EQ(play(toResult + next), 0) << readText(log);
  const std::map<int, std::string> best = storedResults();
  ASSERT_EQ(best.size(), 1u) << "one music played";
  EXPECT_EQ(best.begin()->second, "0/1/0");  // score 0, rank F, no full combo

  // A new run of the game keeps it, and an equal play leaves it as it was.
  ASSERT_EQ(play(toResult + "wait 150\ntapnode frontNode/btnRetry\nwait-scene SelectScene 200\nquit\n"), 0)
      << readText(log);
  EXPECT_EQ(storedResults(), best);
}

TEST_F(ScreensFlow, DataRepairRemovesTheFilesAndTheNextSyncFetchesThemAgain) {
  ASSERT_EQ(play(kSyncAndQuit), 0) << readText(log);
  ASSERT_GT(cached(), 0u);
  const std::string ask = "wait-scene TitleScene 600\n"
                          "wait 30\n"
                          "tapnode btnRepair\n"
                          "wait 20\n"
                          "expect-text dialog/txtComment よろしいですか\n";
  ASSERT_EQ(play(ask + "tapnode dialog/double/btn02\nwait 5\nquit\n"), 0) << readText(log);
  EXPECT_EQ(cached(), expectedAssets()) << "\"no\" keeps the files";
  ASSERT_EQ(play(ask +
                 "tapnode dialog/double/btn01\n"
                 "wait 20\n"
                 "expect-text dialog/txtComment 完了\n"
                 "key Return\n"  // the report's only button
                 "wait 5\n"
                 "expect-scene TitleScene\n"
                 "quit\n"),
            0)
      << readText(log);
  EXPECT_EQ(cached(), 0u);
  ASSERT_EQ(play(kSyncAndQuit), 0) << readText(log);
  EXPECT_EQ(cached(), expectedAssets());
}

TEST_F(ScreensFlow, EscapeOnTheTitleAsksAndOnlyYesEndsTheGame) {
  const std::string script = "wait-scene TitleScene 600\n"
                             "wait 30\n"
                             "key Escape\n"
                             "wait 5\n"
                             "expect-text dialog/txtComment ゲームを終了しますか\n"
                             "key Escape\n"  // "no"
                             "wait 5\n"
                             "mark stayed\n"
                             "key Escape\n"
                             "wait 5\n"
                             "tapnode dialog/double/btn01\n"
                             "wait 120\n"
                             "mark still-running\n";
  ASSERT_EQ(play(script), 0) << readText(log);
  const std::string output = readText(log);
  EXPECT_NE(output.find("mark stayed"), std::string::npos) << output;
  EXPECT_EQ(output.find("mark still-running"), std::string::npos) << "\"yes\" ends the run at once";
}

TEST_F(ScreensFlow, AFailingLineEndsTheRunWithItsNumber) {
  EXPECT_EQ(play("wait 2\n"
                 "expect-scene ResultScene\n"
                 "quit\n"),
            1);
  EXPECT_NE(readText(log).find(":2: expect-scene"), std::string::npos) << readText(log);
  EXPECT_EQ(play("tapnode noSuchNode\n"), 1);
  EXPECT_EQ(play("bogus 1\n"), 1);
  EXPECT_NE(readText(log).find(":1: unknown command"), std::string::npos) << readText(log);
}
