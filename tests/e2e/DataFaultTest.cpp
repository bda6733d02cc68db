// DataFaultTest.cpp: the headless game against nginx over HTTPS on data it must cope
// with: a data directory given as a relative path, packages whose chart has no hard
// track (normal plays, hard is refused with its message and the stored package stays),
// and a valid catalogue without any music (the select screen opens with empty folders,
// and the settings and other screens can be reached from it).
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/ChartGenerator.h"
#include "support/GameRun.h"
#include "support/MusicPackage.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using testing_support::readText;

namespace {

std::string demoDir() { return KORUMELI_CONTENT_DIR; }

// A content tree in dir that links the demo tree's pictures, previews and packages,
// with its own catalogue: the demo one changed by edit.
template <typename Edit>
bool makeTree(const std::string& dir, Edit edit) {
  for (const char* folder : {"artist-image", "music-image"}) {
    fs::create_directory_symlink(demoDir() + "/" + folder, dir + "/" + folder);
  }
  fs::create_directories(dir + "/music");
  for (const auto& entry : fs::directory_iterator(demoDir() + "/music")) {
    fs::create_symlink(entry.path(), dir + "/music/" + entry.path().filename().string());
  }
  rapidjson::Document doc;
  doc.Parse(readText(demoDir() + "/configs/configs.json").c_str());
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray() || !edit(dir, doc)) return false;
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  fs::create_directories(dir + "/configs");
  return static_cast<bool>(std::ofstream(dir + "/configs/configs.json", std::ios::binary) << text.GetString());
}

// A short generated chart with its common and normal tracks only.
std::string chartWithoutHard() {
  std::string chart = testing_support::generateChartText(140, 13);
  const size_t hard = chart.find("<track><track_number>2</track_number>");
  if (hard == std::string::npos) return "";
  const std::string close = "</track>\n";
  chart.erase(hard, chart.find(close, hard) + close.size() - hard);
  return chart;
}

// Every package replaced by one of 6 s of its preview and a chart without a hard track.
bool withoutHardTracks(const std::string& dir, rapidjson::Document& doc) {
  const std::string chart = chartWithoutHard();
  if (chart.empty()) return false;
  for (auto& music : doc["musics"].GetArray()) {
    const std::string previewFile = demoDir() + "/music/" + music["hash_index"].GetString() + ".ogg";
    const std::string preview = testing_support::oggHead(readText(previewFile), 6.0);
    const std::string package = testing_support::makeMusicPackage(music["bf_key"].GetString(), chart, preview);
    const std::string file = dir + "/music/" + music["hash_data"].GetString() + ".zip";
    fs::remove(file);
    if (preview.empty() || package.empty() || !(std::ofstream(file, std::ios::binary) << package)) return false;
    music["md5"].SetString(testing_support::md5Hex(package).c_str(), doc.GetAllocator());
  }
  return true;
}

bool withoutMusics(const std::string&, rapidjson::Document& doc) {
  doc["musics"].SetArray();
  doc["users"].SetArray();
  return true;
}

// How many package requests nginx has answered.
int packageRequests(const testing_support::NginxServer& server) {
  std::ifstream log(server.directory() + "/access.log");
  int count = 0;
  for (std::string line; std::getline(log, line);) count += line.find(".zip ") != std::string::npos;
  return count;
}

const std::string kToPlay = testing_support::scriptToSelect() + "wait 30\n" + testing_support::scriptPlayFirstMusic();
const std::string kPlayed = kToPlay + "wait-scene ResultScene 30000\nquit\n";
// The first music on hard: the play cannot start, its message is closed, the select screen is back.
const std::string kHardRefused = testing_support::scriptToSelect() + "wait 30\n" +
                                 testing_support::scriptOpenFirstMusic() +
                                 "tapnode difficulty/normal\n"  // switches to hard
                                 "wait 5\n"
                                 "tapnode btnPlay\n"
                                 "wait-scene GameScene 60\n"
                                 "wait 30\n"
                                 "expect-text dialog/txtComment この楽曲にはこの難易度の譜面がありません。\n"
                                 "tapnode dialog/single/btnClose\n"
                                 "wait-scene SelectScene 120\n"
                                 "quit\n";

class DataFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    work = testing_support::makeTempDir("e2e-data-faults");
    ASSERT_FALSE(work.empty());
    game = std::make_unique<testing_support::GameRun>(KORUMELI_GAME_BINARY, work);
  }
  // Serves the tree at dir; false when nginx does not come up.
  bool serve(const std::string& dir) {
    server = std::make_unique<testing_support::NginxServer>(dir);
    game->contentUrl = server->baseUrl();
    game->caFile = server->caFile();
    return server->isRunning();
  }

  std::string work;
  std::unique_ptr<testing_support::GameRun> game;
  std::unique_ptr<testing_support::NginxServer> server;
};

}  // namespace

TEST_F(DataFaults, ARelativeDataDirectoryFindsTheFilesTheSyncStored) {
  ASSERT_TRUE(serve(demoDir())) << server->errorLog();
  // The game starts in the work directory (it inherits this one) with "data" below it. A
  // path that climbs to "/" would hide the fault: ".." at the root stays there.
  const fs::path before = fs::current_path();
  fs::current_path(work);
  game->dataDir = "data";
  const int status = game->run(kPlayed, {"--autoplay"});
  fs::current_path(before);
  ASSERT_EQ(status, 0) << game->output();
  EXPECT_EQ(game->output().find("not found: "), std::string::npos) << game->output();
  EXPECT_TRUE(fs::is_directory(work + "/data/korumeli/music-image"));
}

TEST_F(DataFaults, AChartWithoutAHardTrackPlaysNormalAndRefusesHardKeepingThePackage) {
  const std::string content = testing_support::makeTempDir("e2e-data-faults-content");
  ASSERT_TRUE(makeTree(content, withoutHardTracks));
  ASSERT_TRUE(serve(content)) << server->errorLog();
  rapidjson::Document doc;
  doc.Parse(readText(content + "/configs/configs.json").c_str());
  // Recorded with the catalogue's digest and present: what the next play loads unasked.
  auto keptPackages = [&] {
    int kept = 0;
    for (const auto& music : doc["musics"].GetArray()) {
      const std::string path = std::string("music/") + music["hash_data"].GetString() + ".zip";
      kept += game->stored(path) == music["md5"].GetString() && fs::exists(game->dataDir + "/korumeli/" + path);
    }
    return kept;
  };

  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(game->run(kHardRefused), 0) << game->output();
    const std::string output = game->output();
    EXPECT_NE(output.find("the play cannot start: the music has no chart for this difficulty"), std::string::npos)
        << output;
    EXPECT_EQ(packageRequests(*server), 1) << "downloaded once, then loaded from storage";
    EXPECT_EQ(keptPackages(), 1);
  }

  ASSERT_EQ(game->run(kPlayed, {"--autoplay"}), 0) << game->output();
  EXPECT_EQ(packageRequests(*server), 1);
  EXPECT_EQ(keptPackages(), 1);
}

TEST_F(DataFaults, AnEmptyCatalogueOpensTheSelectScreenFromWhichTheSettingsAndOtherScreensOpen) {
  const std::string content = testing_support::makeTempDir("e2e-data-faults-empty");
  ASSERT_TRUE(makeTree(content, withoutMusics));
  ASSERT_TRUE(serve(content)) << server->errorLog();
  ASSERT_EQ(game->run(testing_support::scriptToSelect() +
                      "wait 30\n"
                      "tapnode middleNode/btnConfig\n"
                      "wait-scene ConfigScene 60\n"
                      "wait 10\n"
                      "tapnode btnBack\n"
                      "wait-scene SelectScene 60\n"
                      "wait 30\n"
                      "tapnode middleNode/btnOther\n"
                      "wait-scene OtherScene 60\n"
                      "wait 10\n"
                      "tapnode middleNode/btnBack\n"
                      "wait-scene SelectScene 60\n"
                      "quit\n"),
            0)
      << game->output();
  EXPECT_EQ(game->output().find("SYNC: no catalogue"), std::string::npos) << game->output();
}
