// PackageFaultTest.cpp: a play started from the select screen whose package cannot be
// used — the connection drops in the middle of it, it arrives cut short, the catalogue
// gives a wrong key, or the stored copy is damaged on disk while its record matches.
// The game goes back to the select screen with a message and keeps running, nothing
// damaged stays recorded as current, and once the server is right again the next
// attempt downloads the package again and plays it to the result.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/TestPaths.h"
#include "support/TlsEchoServer.h"

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::TlsEchoServer;

namespace {

enum class Fault { NONE, DROP, CUT_SHORT, WRONG_KEY };

// Serves the demo content tree over HTTPS; while a fault is set, every package request
// (or the catalogue, for a wrong key) gets it.
class FaultyContentServer {
 public:
  explicit FaultyContentServer(std::string root) : _root(std::move(root)) {}

  bool isRunning() const { return _server.isRunning(); }
  std::string baseUrl() const { return _server.baseUrl(); }
  const std::string& caFile() const { return _server.caFile(); }

  std::atomic<Fault> fault{Fault::NONE};

  int packageRequests() {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_packages.size());
  }
  std::string lastPackage() {  // "music/<hash>.zip"
    std::lock_guard<std::mutex> lock(_mutex);
    return _packages.empty() ? "" : _packages.back();
  }

 private:
  TlsEchoServer::Reply answer(const TlsEchoServer::Request& request) {
    std::string path = request.path.substr(0, request.path.find('?'));
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    const fs::path file = fs::path(_root) / path;
    TlsEchoServer::Reply reply;
    if (path.empty() || path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
      reply.status = 404;
      return reply;
    }
    reply.body = readText(file.string());
    if (file.extension() == ".zip") {
      {
        std::lock_guard<std::mutex> lock(_mutex);
        _packages.push_back(path);
      }
      const size_t whole = reply.body.size();
      if (fault == Fault::DROP) {
        reply.body.resize(whole / 2);
        reply.announcedLength = whole;
      } else if (fault == Fault::CUT_SHORT) {
        reply.body.resize(whole / 2);
      }
    } else if (path == "configs/configs.json" && fault == Fault::WRONG_KEY) {
      reply.body = withOtherKeys(reply.body);
    }
    return reply;
  }

  static std::string withOtherKeys(const std::string& catalogue) {
    rapidjson::Document doc;
    doc.Parse(catalogue.c_str());
    if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return catalogue;
    for (auto& music : doc["musics"].GetArray()) {
      if (music.IsObject() && music.HasMember("bf_key")) music["bf_key"].SetString("not-the-key", doc.GetAllocator());
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return out.GetString();
  }

  std::string _root;
  std::mutex _mutex;
  std::vector<std::string> _packages;
  TlsEchoServer _server{[this](const TlsEchoServer::Request& request) { return answer(request); }};
};

// The catalogue's md5 of every package, by "music/<hash>.zip".
std::map<std::string, std::string> catalogueDigests() {
  rapidjson::Document doc;
  doc.Parse(readText(std::string(KORUMELI_CONTENT_DIR) + "/configs/configs.json").c_str());
  std::map<std::string, std::string> digests;
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray()) return digests;
  for (const auto& music : doc["musics"].GetArray()) {
    digests["music/" + std::string(music["hash_data"].GetString()) + ".zip"] = music["md5"].GetString();
  }
  return digests;
}

// The sync, then the first music of the list on normal, up to the play screen.
const std::string kToPlay = testing_support::scriptToSelect() + "wait 30\n" + testing_support::scriptPlayFirstMusic();

// The play cannot start: its message comes up, and its close button leads to the
// select screen, where the game goes on.
const std::string kRefused = kToPlay +
                             "wait 30\n"
                             "tapnode dialog/single/btnClose\n"
                             "wait-scene SelectScene 120\n"
                             "wait 30\n"
                             "expect-scene SelectScene\n"
                             "quit\n";

const std::string kPlayed = kToPlay +
                            "wait-scene ResultScene 30000\n"
                            "expect-scene ResultScene\n"
                            "quit\n";

enum class Damage { NONE, FLIP, CUT };

struct FaultCase {
  const char* name;
  Fault fault;    // served during the refused attempt
  Damage damage;  // done to the stored package after a good play
  const char* reason;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class PackageFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    server = std::make_unique<FaultyContentServer>(KORUMELI_CONTENT_DIR);
    ASSERT_TRUE(server->isRunning());
    work = testing_support::makeTempDir("e2e-package-faults");
    game = std::make_unique<testing_support::GameRun>(KORUMELI_GAME_BINARY, work);
    game->contentUrl = server->baseUrl();
    game->caFile = server->caFile();
  }

  std::string storedFile(const std::string& package) const { return game->dataDir + "/korumeli/" + package; }
  // Recorded with the catalogue's digest and present: what the next play would load unasked.
  bool isCurrent(const std::string& package) const {
    return game->stored(package) == catalogueDigests().at(package) && fs::exists(storedFile(package));
  }

  void damage(const std::string& package, Damage how) const {
    const std::string file = storedFile(package);
    std::string bytes = readText(file);
    ASSERT_GT(bytes.size(), 1024u);
    if (how == Damage::FLIP) {
      for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    } else {
      bytes.resize(bytes.size() / 2);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::unique_ptr<FaultyContentServer> server;
  std::unique_ptr<testing_support::GameRun> game;
  std::string work;
};

TEST_P(PackageFault, BackToSelectWithAMessageThenTheNextAttemptDownloadsAgainAndPlays) {
  const FaultCase& c = GetParam();
  const std::vector<std::string> autoplay = {"--autoplay"};
  int downloads = 0;
  if (c.damage != Damage::NONE) {
    ASSERT_EQ(game->run(kPlayed, autoplay), 0) << readText(game->logPath());
    ASSERT_EQ(server->packageRequests(), ++downloads);
    ASSERT_TRUE(isCurrent(server->lastPackage()));
    damage(server->lastPackage(), c.damage);
    ASSERT_TRUE(isCurrent(server->lastPackage())) << "the record still matches";
  }

  server->fault = c.fault;
  ASSERT_EQ(game->run(kRefused, autoplay), 0) << readText(game->logPath());
  const std::string output = readText(game->logPath());
  EXPECT_NE(output.find("the play cannot start: " + std::string(c.reason)), std::string::npos) << output;
  if (c.damage == Damage::NONE) ++downloads;  // a damaged cached copy is loaded without asking
  ASSERT_EQ(server->packageRequests(), downloads);
  const std::string package = server->lastPackage();
  EXPECT_FALSE(isCurrent(package)) << "record " << game->stored(package);

  server->fault = Fault::NONE;
  ASSERT_EQ(game->run(kPlayed, autoplay), 0) << readText(game->logPath());
  EXPECT_EQ(server->packageRequests(), downloads + 1);
  EXPECT_EQ(server->lastPackage(), package);
  EXPECT_TRUE(isCurrent(package));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PackageFault,
    ::testing::Values(
        FaultCase{"ConnectionDroppedMidPackage", Fault::DROP, Damage::NONE, "the music package could not be downloaded"},
        FaultCase{"PackageCutShort", Fault::CUT_SHORT, Damage::NONE, "the music package arrived damaged"},
        FaultCase{"WrongKey", Fault::WRONG_KEY, Damage::NONE, "the music package is damaged or its key is wrong"},
        FaultCase{"CachedPackageWithFlippedBytes", Fault::NONE, Damage::FLIP, "the music package"},
        FaultCase{"CachedPackageCutOnDisk", Fault::NONE, Damage::CUT,
                  "the music package is damaged or its key is wrong"}),
    [](const ::testing::TestParamInfo<FaultCase>& tested) { return std::string(tested.param.name); });

}  // namespace
