// HeadlessPlayTest.cpp: `korumeli --headless --music ID` against nginx over HTTPS
// with an empty data directory: catalogue, package download, cache record, loader, play.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

using testing_support::readText;

// The id goes to the game as --music, and hashData names the package zip the test looks for after
// a play.
struct demo_music_t {
  int id;
  std::string hashData;
};

// The first musics of the demo catalogue.
std::vector<demo_music_t> demoMusics(size_t count) {
  rapidjson::Document doc;
  doc.Parse(readText(std::string(KORUMELI_CONTENT_DIR) + "/configs/configs.json").c_str());
  std::vector<demo_music_t> musics;
  // RapidJSON asserts when a missing member is read, so the shape is checked first. Text that does
  // not parse leaves the document null and also ends here, with an empty list.
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return musics;
  for (const auto& music : doc["musics"].GetArray()) {
    if (musics.size() == count) break;
    musics.push_back({music["id"].GetInt(), music["hash_data"].GetString()});
  }
  return musics;
}

// The "key=value" fields of the run's one result line; empty when there is none.
std::map<std::string, std::string> resultFields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Other output is passed over. The 7 below is the length of "result ", so "result music=5
    // miss=0" gives music → 5 and miss → 0. Words are split on white space, so a value cannot hold
    // a space.
    if (line.rfind("result ", 0) != 0) continue;
    std::istringstream words(line.substr(7));
    std::string word;
    while (words >> word) {
      const size_t eq = word.find('=');
      if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
  return fields;
}

class HeadlessPlayTest : public ::testing::Test {
 protected:
  // Runs the game on a fresh data directory; returns its exit status and output.
  int play(int music, int difficulty, bool autoplay, std::string* output, std::string* dataDir) {
    // A new directory for each call means no play can reuse a package that an earlier one
    // downloaded.
    testing_support::GameRun game(KORUMELI_GAME_BINARY, testing_support::makeTempDir("e2e-play"));
    game.contentUrl = _server->baseUrl();
    game.caFile = _server->caFile();
    *dataDir = game.dataDir;
    std::vector<std::string> extra = {"--music", std::to_string(music), "--difficulty", std::to_string(difficulty)};
    if (autoplay) extra.push_back("--autoplay");
    const int status = game.run("", extra);
    *output = game.output();
    return status;
  }
  void SetUp() override {
    _server = std::make_unique<testing_support::NginxServer>(KORUMELI_CONTENT_DIR);
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported with its own log.
    ASSERT_TRUE(_server->isRunning()) << _server->errorLog();
  }
  std::unique_ptr<testing_support::NginxServer> _server;
};

TEST_F(HeadlessPlayTest, AutoplayIsAPerfectFullComboAndNobodyTouchingFails) {
  const auto musics = demoMusics(2);
  // Without this, an unreadable catalogue would leave the loop below with nothing to check and the
  // test would pass.
  ASSERT_EQ(musics.size(), 2u);
  for (const auto& music : musics) {
    for (int difficulty : {1, 2}) {
      SCOPED_TRACE("music " + std::to_string(music.id) + " difficulty " + std::to_string(difficulty));
      std::string output, dataDir;
      ASSERT_EQ(play(music.id, difficulty, true, &output, &dataDir), 0) << output;
      // Not const, because operator[] inserts an empty string for an absent key; a missing outcome
      // then fails its comparison.
      auto fields = resultFields(output);
      EXPECT_EQ(fields["outcome"], "pfc") << output;
      EXPECT_EQ(fields["total"], "2000000");
      EXPECT_EQ(fields["rank"], "sss");
      EXPECT_EQ(fields["music"], std::to_string(music.id));
      EXPECT_EQ(fields["difficulty"], std::to_string(difficulty));
      // The package was downloaded into the empty data directory.
      EXPECT_TRUE(std::filesystem::exists(dataDir + "/korumeli/music/" + music.hashData + ".zip"));

      // Same chart with no input. A failed play is still a completed run, so the exit status stays
      // 0.
      ASSERT_EQ(play(music.id, difficulty, false, &output, &dataDir), 0) << output;
      fields = resultFields(output);
      EXPECT_EQ(fields["outcome"], "failed") << output;
      EXPECT_EQ(fields["miss"], fields["notes"]);
      // A chart without notes would meet the line above with 0 misses of 0.
      EXPECT_NE(fields["notes"], "0");
    }
  }
}

// Relies on the demo catalogue having no music with id 1.
TEST_F(HeadlessPlayTest, AMusicOutsideTheCatalogueIsAnErrorLine) {
  std::string output, dataDir;
  EXPECT_EQ(play(1, 1, true, &output, &dataDir), 1);
  EXPECT_NE(output.find("error the music is not in the catalogue"), std::string::npos) << output;
}

}  // namespace
