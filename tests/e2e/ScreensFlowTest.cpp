// ScreensFlowTest.cpp: the game run headless with input scripts against nginx over
// HTTPS: logo, title and start-up sync into an empty data directory up to the
// select screen; an autoplayed play, its result screen and the way back, with the
// best result kept across runs; data repair and the sync that downloads the files
// again; a failing script line.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/KeyValueStore.h"
#include "support/NginxServer.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

size_t filesUnder(const fs::path& dir) {
  if (!fs::is_directory(dir)) return 0;
  size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) n += entry.is_regular_file();
  return n;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The id of the first music of the demo catalogue (0 when it cannot be read).
int firstMusicId() {
  rapidjson::Document doc;
  doc.Parse(readText(std::string(KORUMELI_CONTENT_DIR) + "/configs/configs.json").c_str());
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray() || doc["musics"].Empty()) return 0;
  const auto& first = doc["musics"][0];
  return first.HasMember("id") && first["id"].IsInt() ? first["id"].GetInt() : 0;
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
    data = work + "/data";
  }

  // Runs the game on a script; returns its exit status. The output goes to work/run-N.log.
  int play(const std::string& script, bool autoplay = false) {
    const std::string file = work + "/script-" + std::to_string(++runs) + ".txt";
    std::ofstream(file) << script;
    log = work + "/run-" + std::to_string(runs) + ".log";
    std::vector<std::string> argv = {KORUMELI_GAME_BINARY, "--headless", "--data-dir", data, "--content-url",
                                     server->baseUrl(), "--ca-file", server->caFile(), "--script", file};
    if (autoplay) argv.push_back("--autoplay");
    return testing_support::runProcess(argv, log);
  }
  // The stored best result of a music, as the store holds it ("score/rank/grade"), read
  // by this process after the game has ended.
  std::string storedResult(int musicId) const {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (!store->open(data + "/korumeli.db")) return "";
    std::string value = store->getStringForKey((std::to_string(musicId) + "_1").c_str());
    store->close();
    return value;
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
  std::string work, data, log;
  int runs = 0;
};

testing_support::NginxServer* ScreensFlow::server = nullptr;

const char* kToSelect =
    "wait-scene LogoScene 10\n"
    "wait-scene TitleScene 600\n"
    "wait 30\n"
    "tapnode touchPanel\n"
    "wait-scene LoginScene 10\n"
    "wait-scene SelectPlaceholderScene 3000\n"
    "expect-scene SelectPlaceholderScene\n"
    "quit\n";

}  // namespace

TEST_F(ScreensFlow, LogoTitleAndSyncIntoAnEmptyDataDirectoryReachTheSelectScreen) {
  ASSERT_EQ(play(kToSelect), 0) << readText(log);
  EXPECT_EQ(cached(), expectedAssets());
  EXPECT_GT(cached(), 0u);
}

TEST_F(ScreensFlow, AnAutoplayedPlayCountsUpStoresTheBestAndNextLeadsToSelect) {
  const int music = firstMusicId();
  ASSERT_GT(music, 0);
  const std::string toResult = std::string(kToSelect).substr(0, std::string(kToSelect).find("expect-scene")) +
                               "tapnode music_" + std::to_string(music) + "/btnNormal\n"
                               "wait-scene GameScene 60\n"
                               "wait-scene ResultScene 30000\n";
  // The count-up: score and bonus each wait 15 frames and count over 30; the buttons come after.
  ASSERT_EQ(play(toResult +
                     "wait 20\n"
                     "expect-scene ResultScene\n"
                     "wait 120\n"
                     "tapnode frontNode/btnNext\n"
                     "wait-scene SelectPlaceholderScene 200\n"
                     "quit\n",
                 true),
            0)
      << readText(log);
  const std::string best = storedResult(music);
  EXPECT_EQ(best, "2000000/9/2");  // an autoplay: every note perfect, full combo, the top rank

  // A new run of the game keeps it, and an equal play leaves it as it was.
  ASSERT_EQ(play(toResult + "wait 150\ntapnode frontNode/btnRetry\nwait-scene SelectPlaceholderScene 200\nquit\n", true), 0)
      << readText(log);
  EXPECT_EQ(storedResult(music), best);
}

TEST_F(ScreensFlow, DataRepairRemovesTheFilesAndTheNextSyncFetchesThemAgain) {
  ASSERT_EQ(play(kToSelect), 0) << readText(log);
  ASSERT_GT(cached(), 0u);
  ASSERT_EQ(play("wait-scene TitleScene 600\n"
                 "wait 30\n"
                 "tapnode btnRepair\n"
                 "wait 20\n"
                 "tapnode dialog/single/btnClose\n"
                 "wait 5\n"
                 "expect-scene TitleScene\n"
                 "quit\n"),
            0)
      << readText(log);
  EXPECT_EQ(cached(), 0u);
  ASSERT_EQ(play(kToSelect), 0) << readText(log);
  EXPECT_EQ(cached(), expectedAssets());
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
