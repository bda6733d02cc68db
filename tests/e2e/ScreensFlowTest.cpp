// ScreensFlowTest.cpp: the game run headless with input scripts against nginx over
// HTTPS: logo, title and start-up sync into an empty data directory up to the
// select screen; data repair and the sync that downloads the files again; a
// failing script line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  int play(const std::string& script) {
    const std::string file = work + "/script-" + std::to_string(++runs) + ".txt";
    std::ofstream(file) << script;
    log = work + "/run-" + std::to_string(runs) + ".log";
    return testing_support::runProcess({KORUMELI_GAME_BINARY, "--headless", "--data-dir", data, "--content-url",
                                        server->baseUrl(), "--ca-file", server->caFile(), "--script", file},
                                       log);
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
