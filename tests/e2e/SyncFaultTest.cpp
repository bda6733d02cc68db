// SyncFaultTest.cpp: the start-up sync of the headless game against faults: the
// content server down at start-up and back before the retry, a catalogue whose asset
// names try to leave the asset directory, a server whose certificate the game must not
// trust, one asset failing among many in flight, the game killed in the middle of a big
// sync, and a start without the server after a sync: offline play.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/Process.h"
#include "support/ScopedEnv.h"
#include "support/SyncTree.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using testing_support::readText;

namespace {

const std::string kToSync = testing_support::scriptToLogin();

const char* const kNoCatalogue = "SYNC: no catalogue";

std::string contentDir() { return KORUMELI_CONTENT_DIR; }

size_t filesUnder(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  size_t n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) n += entry.is_regular_file();
  return n;
}

// The asset files of the demo tree that a sync downloads: pictures and previews.
size_t expectedAssets() {
  const std::string content = contentDir();
  size_t previews = 0;
  for (const auto& entry : fs::directory_iterator(content + "/music")) previews += entry.path().extension() == ".ogg";
  return filesUnder(content + "/artist-image") + filesUnder(content + "/music-image") + previews;
}

size_t cachedAssets(const std::string& data) {
  return filesUnder(data + "/korumeli/artist-image") + filesUnder(data + "/korumeli/music-image") +
         filesUnder(data + "/korumeli/music");
}

// Every key of the game's store, read straight from its database file.
std::vector<std::string> storedKeys(const std::string& data) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((data + "/korumeli.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return keys;
}

// Every key and value of the game's store, read straight from its database file, also
// while the game runs (the store is in WAL mode, so a reader sees the last commit).
std::map<std::string, std::string> storedRecords(const std::string& data) {
  std::map<std::string, std::string> records;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((data + "/korumeli.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        records[key ? key : ""] = value ? value : "";
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return records;
}

// The paths of the GET requests in nginx's access log from line `from` on, and how many lines it has.
std::vector<std::string> requestedPaths(const testing_support::NginxServer& server, size_t from, size_t* lines) {
  std::vector<std::string> paths;
  std::ifstream log(server.directory() + "/access.log");
  size_t n = 0;
  for (std::string line; std::getline(log, line); ++n) {
    const size_t get = line.find("\"GET /");
    if (n < from || get == std::string::npos) continue;
    const size_t end = line.find(' ', get + 6);
    paths.push_back(line.substr(get + 6, end - get - 6));
  }
  if (lines) *lines = n;
  return paths;
}

// Every path under root, relative to it, except the subtree skip.
std::set<std::string> treeOf(const fs::path& root, const fs::path& skip) {
  std::set<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path() == skip) {
      it.disable_recursion_pending();
      continue;
    }
    paths.insert(fs::relative(it->path(), root).string());
  }
  return paths;
}

std::string repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Names a catalogue could give an asset, each aiming at a file "canary…" in the work
// dir (the game's data dir is work/nest/deep/data, so five ".." lead from an asset
// folder up to the work dir), or past it.
std::vector<std::string> hostileNames(const std::string& work) {
  const std::string up = repeat("../", 5);
  const std::string fromRoot = repeat("../", 40) + work.substr(1) + "/canary-root";
  return {up + "canary",
          "x/../" + up + "canary-inner",
          fromRoot,
          work + "/canary-absolute",
          std::string(5000, 'a'),
          repeat("../", 1700) + work.substr(1) + "/canary-long",
          up + "canary-cut" + std::string(1, '\0') + "x",
          "ok" + std::string(1, '\0') + "/" + up + "canary-after",
          repeat("..\\", 5) + "canary-backslash"};
}

// The demo catalogue with one more artist and one more music per hostile name, every
// name the sync or the play writes from set to it.
std::string hostileCatalogue(const std::vector<std::string>& names) {
  rapidjson::Document doc;
  doc.Parse(readText(contentDir() + "/configs/configs.json").c_str());
  auto& alloc = doc.GetAllocator();
  const rapidjson::Value model(doc["musics"][0], alloc);
  for (size_t i = 0; i < names.size(); ++i) {
    const int id = 9000 + static_cast<int>(i);
    auto text = [&](const std::string& value) {
      return rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), alloc);
    };
    rapidjson::Value artist(rapidjson::kObjectType);
    artist.AddMember("artist_id", id, alloc);
    artist.AddMember("artist_name", text("hostile " + std::to_string(i)), alloc);
    artist.AddMember("artist_name_kana", text("ほすたいる"), alloc);
    artist.AddMember("hash_image", text(names[i]), alloc);
    doc["users"].PushBack(artist, alloc);
    rapidjson::Value music(model, alloc);
    music["id"] = id;
    music["user_id"] = id;
    music["title"] = text("hostile " + std::to_string(i));
    for (const char* member : {"hash_data", "hash_index", "hash_image"}) music[member] = text(names[i]);
    doc["musics"].PushBack(music, alloc);
  }
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  doc.Accept(writer);
  return std::string(out.GetString(), out.GetSize());
}

// A content tree with the demo files, the hostile catalogue, and files at the
// addresses that the hostile names resolve to on the server, so that only the game
// itself stands between them and the canary paths.
std::string hostileContent(const std::vector<std::string>& names) {
  const std::string root = testing_support::makeTempDir("e2e-sync-hostile-content");
  const std::string demo = contentDir();
  for (const char* folder : {"artist-image", "music-image", "music"}) {
    fs::create_directory_symlink(demo + "/" + folder, root + "/" + folder);
  }
  fs::create_directories(root + "/configs");
  std::ofstream(root + "/configs/configs.json", std::ios::binary) << hostileCatalogue(names);
  rapidjson::Document doc;
  doc.Parse(readText(demo + "/configs/configs.json").c_str());
  const rapidjson::Value& music = doc["musics"][0];
  const std::string jacket = demo + "/music-image/" + music["hash_image"].GetString() + ".jpg";
  const std::string preview = demo + "/music/" + music["hash_index"].GetString() + ".ogg";
  const std::string package = demo + "/music/" + music["hash_data"].GetString() + ".zip";
  for (const std::string& base : {root + "/canary", root + "/canary-inner"}) {
    fs::copy_file(jacket, base + ".jpg");
    fs::copy_file(preview, base + ".ogg");
    fs::copy_file(package, base + ".zip");
  }
  fs::copy_file(jacket, root + "/canary-cut");  // what a name cut at its NUL would fetch
  return root;
}

class SyncFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    work = testing_support::makeTempDir("e2e-sync-faults");
    ASSERT_FALSE(work.empty());
    game = std::make_unique<testing_support::GameRun>(KORUMELI_GAME_BINARY, work);
  }

  std::string work;
  std::unique_ptr<testing_support::GameRun> game;
};

}  // namespace

TEST_F(SyncFaults, ServerDownAtStartUpShowsTheRetryDialogAndRetryCompletesTheSyncOnceItIsBack) {
  testing_support::NginxServer server(contentDir());
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  server.stop();  // the game gets its address and certificate, but nothing answers there
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  const std::string back = work + "/server-is-back";
  const pid_t pid = game->start(kToSync +
                                "wait-file " + back + " 300\n"
                                "wait 30\n"
                                "tapnode dialog/single/btnClose\n"
                                "wait-scene SelectScene 3000\n"
                                "quit\n");
  ASSERT_GT(pid, 0);
  // The refused catalogue request opens the dialog; only then does the server come back.
  const bool refused = testing_support::waitUntil([&] { return game->output().find(kNoCatalogue) != std::string::npos; },
                                 std::chrono::seconds(120));
  if (refused) {
    EXPECT_TRUE(server.restart()) << server.errorLog();
    std::ofstream(back) << "1";
  }
  EXPECT_EQ(testing_support::waitForExit(pid, std::chrono::seconds(600)), 0) << game->output();
  ASSERT_TRUE(refused) << game->output();
  EXPECT_EQ(cachedAssets(game->dataDir), expectedAssets());
  EXPECT_GT(cachedAssets(game->dataDir), 0u);
}

TEST_F(SyncFaults, HostileAssetNamesWriteNothingOutsideTheAssetDirectoryAndTheRestOfTheSyncWorks) {
  const std::vector<std::string> names = hostileNames(work);
  const std::string content = hostileContent(names);
  testing_support::NginxServer server(content);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  game->dataDir = work + "/nest/deep/data";
  fs::create_directories(game->dataDir);
  const fs::path assets = game->dataDir + "/korumeli";
  const std::set<std::string> before = treeOf(work, assets);

  ASSERT_EQ(game->run(testing_support::scriptToSelect() +
                      "wait 60\n"
                      "expect-scene SelectScene\n"
                      "quit\n"),
            0)
      << game->output();
  EXPECT_EQ(cachedAssets(game->dataDir), expectedAssets());  // every good asset arrived
  EXPECT_NE(game->output().find("unsafe asset name"), std::string::npos) << game->output();
  // The play of a hostile music is refused with its reason, not started from a stray package.
  EXPECT_EQ(game->run("", {"--music", "9000"}), 1) << game->output();
  EXPECT_NE(game->output().find("error "), std::string::npos) << game->output();

  // Outside the asset directory only the game's own files in the data dir and the runs' files are new.
  for (const std::string& path : treeOf(work, assets)) {
    if (before.count(path)) continue;
    const fs::path p(path);
    const std::string name = p.filename().string();
    const bool own =
        p.parent_path() == "nest/deep/data" &&
        (name.rfind("korumeli.db", 0) == 0 || name.rfind("korumeli.log", 0) == 0 || name == "installation-id");
    const bool runFile = p.parent_path().empty() && (p.extension() == ".log" || p.extension() == ".txt");
    EXPECT_TRUE(own || runFile) << "written outside the asset directory: " << path;
  }
  // Inside it, none of the names made a file or a cache record either.
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    EXPECT_EQ(entry.path().filename().string().find("canary"), std::string::npos) << entry.path();
  }
  for (const std::string& key : storedKeys(game->dataDir)) {
    EXPECT_EQ(key.find("canary"), std::string::npos) << key;
    EXPECT_EQ(key.find(".."), std::string::npos) << key;
  }
}

TEST_F(SyncFaults, AServerWhoseCertificateIsNotTrustedIsRefusedAndNothingOfItIsStored) {
  testing_support::NginxServer server(contentDir());
  const std::string empty = testing_support::makeTempDir("e2e-sync-faults-other");
  testing_support::NginxServer other(empty);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  ASSERT_TRUE(other.isRunning()) << other.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = other.caFile();
  // The dialog is there after the first attempt and again after the retry.
  ASSERT_EQ(game->run(kToSync +
                      "wait 60\n"
                      "tapnode dialog/single/btnClose\n"
                      "wait 60\n"
                      "tapnode dialog/single/btnClose\n"
                      "wait 30\n"
                      "expect-scene LoginScene\n"
                      "quit\n"),
            0)
      << game->output();
  EXPECT_NE(game->output().find(kNoCatalogue), std::string::npos) << game->output();
  EXPECT_NE(game->output().find("certificate"), std::string::npos) << game->output();

  EXPECT_EQ(filesUnder(game->dataDir + "/korumeli"), 0u);
  for (const std::string& key : storedKeys(game->dataDir)) {
    EXPECT_EQ(key.find(".jpg"), std::string::npos) << key;
    EXPECT_EQ(key.find(".ogg"), std::string::npos) << key;
    EXPECT_EQ(key.find("configs"), std::string::npos) << key;
  }
  for (const auto& entry : fs::recursive_directory_iterator(game->dataDir)) {
    EXPECT_EQ(entry.path().filename().string().find("configs"), std::string::npos) << entry.path();
  }
  // The handshake failed before any request: the server served nothing.
  EXPECT_EQ(readText(server.directory() + "/access.log"), "");
}

// A sync and a play, then the server goes: the next start offers offline play (in
// English here), whose select screen lists the music played, and its play runs to the
// result from the package on disk.
TEST_F(SyncFaults, WithTheServerGoneADownloadedMusicIsPlayedOfflineToItsResult) {
  testing_support::NginxServer server(contentDir());
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  const std::string toResult = testing_support::scriptPlayFirstMusic() + "wait-scene ResultScene 30000\n";
  ASSERT_EQ(game->run(testing_support::scriptToSelect() + "wait 30\n" + toResult + "quit\n", {"--autoplay"}), 0)
      << game->output();
  EXPECT_TRUE(fs::is_regular_file(game->dataDir + "/korumeli/configs/configs.json"));
  std::vector<std::string> packages;
  for (const auto& entry : fs::directory_iterator(game->dataDir + "/korumeli/music"))
    if (entry.path().extension() == ".zip") packages.push_back(entry.path().filename().string());
  ASSERT_EQ(packages.size(), 1u) << "one music played";

  server.stop();
  testing_support::ScopedEnv english("LANGUAGE", "en");
  ASSERT_EQ(game->run(kToSync +
                      "wait 60\n"
                      "expect-text dialog/txtComment Downloaded songs can be played offline.\n"
                      "expect-text dialog/double/btn02 Play offline\n"
                      "tapnode dialog/double/btn02\n"
                      "wait-scene SelectScene 60\n"
                      "wait 30\n"
                      "expect-text middleNode/btnConfig Settings\n" +
                      toResult + "wait 20\nexpect-scene ResultScene\nquit\n"),
            0)
      << game->output();
  EXPECT_NE(game->output().find("SYNC: playing offline with 1 musics"), std::string::npos) << game->output();
  const std::vector<int> ids = testing_support::catalogueMusicIds(contentDir() + "/configs/configs.json");
  int stored = 0;
  for (int id : ids) stored += !game->stored(std::to_string(id) + "_1").empty();
  EXPECT_EQ(stored, 1) << "the offline play's result is kept";
}

// Downloads in flight together over one connection: a file the server lacks fails alone,
// the others are stored and recorded, and the next start fetches only the missing one.
TEST_F(SyncFaults, OneAssetFailingAmongManyInFlightLeavesTheOthersStoredAndTheNextStartFetchesOnlyIt) {
  const std::string tree = testing_support::makeSyncTree(contentDir(), work + "/tree", 60);
  ASSERT_FALSE(tree.empty());
  const std::vector<std::string> assets = testing_support::syncAssets(tree);
  const std::string missing = "music/sync-preview-17.ogg";
  const std::string kept = work + "/kept.ogg";
  fs::rename(tree + "/" + missing, kept);
  testing_support::NginxServer server(tree);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  const std::string toSelect = testing_support::scriptToSelect() + "wait 5\nexpect-scene SelectScene\nquit\n";

  ASSERT_EQ(game->run(toSelect), 0) << game->output();
  EXPECT_NE(game->output().find("could not download " + missing), std::string::npos) << game->output();
  std::map<std::string, std::string> records = storedRecords(game->dataDir);
  for (const std::string& path : assets) {
    const bool stored = fs::exists(game->dataDir + "/korumeli/" + path);
    EXPECT_EQ(stored, path != missing) << path;
    EXPECT_EQ(records.count(path), path != missing ? 1u : 0u) << path;
  }

  fs::rename(kept, tree + "/" + missing);
  size_t firstRun = 0;
  requestedPaths(server, 0, &firstRun);
  ASSERT_EQ(game->run(toSelect), 0) << game->output();
  std::vector<std::string> requested = requestedPaths(server, firstRun, nullptr);
  std::sort(requested.begin(), requested.end());
  EXPECT_EQ(requested, (std::vector<std::string>{"configs/configs.json", missing}));
  EXPECT_EQ(readText(game->dataDir + "/korumeli/" + missing), readText(tree + "/" + missing));
  EXPECT_EQ(storedRecords(game->dataDir).count(missing), 1u);
}

// SIGKILL once the first batch of records is committed, while the rest is still on its
// way: every record has its whole file; files written after the last commit have none and
// are fetched again by the next start, which completes the sync without fetching the rest.
TEST_F(SyncFaults, KilledMidSyncLeavesEveryRecordWithItsWholeFileAndTheNextStartCompletesIt) {
  const std::string tree = testing_support::makeSyncTree(contentDir(), work + "/tree", 300);
  ASSERT_FALSE(tree.empty());
  const std::vector<std::string> assets = testing_support::syncAssets(tree);
  const std::set<std::string> assetSet(assets.begin(), assets.end());
  testing_support::NginxServer server(tree);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();
  auto assetRecords = [&] {
    std::map<std::string, std::string> records;
    for (const auto& [key, value] : storedRecords(game->dataDir)) {
      if (assetSet.count(key)) records[key] = value;
    }
    return records;
  };

  // On a busy machine the whole sync may be over before the kill lands: then again, afresh.
  bool killedMidSync = false;
  for (int attempt = 1; attempt <= 3 && !killedMidSync; ++attempt) {
    game->dataDir = work + "/data-" + std::to_string(attempt);
    const pid_t pid = game->start(testing_support::scriptToSelect() + "quit\n");
    ASSERT_GT(pid, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (assetRecords().empty() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const size_t recorded = assetRecords().size();
    ASSERT_GT(recorded, 0u) << "no record within the time limit: " << game->output();
    killedMidSync = WIFSIGNALED(status) && recorded < assets.size();
  }
  ASSERT_TRUE(killedMidSync) << "every attempt's sync was over before the kill";

  const std::map<std::string, std::string> records = assetRecords();
  for (const auto& [path, hash] : records) {
    EXPECT_EQ(hash, "") << path;
    EXPECT_EQ(readText(game->dataDir + "/korumeli/" + path), readText(tree + "/" + path)) << path;
  }
  size_t firstRun = 0;
  requestedPaths(server, 0, &firstRun);
  ASSERT_EQ(game->run(testing_support::scriptToSelect() + "wait 5\nexpect-scene SelectScene\nquit\n"), 0)
      << game->output();
  const std::vector<std::string> requested = requestedPaths(server, firstRun, nullptr);
  const std::set<std::string> again(requested.begin(), requested.end());
  for (const std::string& path : assets) {
    EXPECT_EQ(readText(game->dataDir + "/korumeli/" + path), readText(tree + "/" + path)) << path;
    EXPECT_EQ(again.count(path), records.count(path) ? 0u : 1u) << path;  // recorded: kept; the rest: fetched
  }
  EXPECT_EQ(assetRecords().size(), assets.size());
}

// The player quits a few frames into a big sync: the game exits cleanly, with its writer
// stopped, and whatever it recorded has its whole file.
TEST_F(SyncFaults, QuittingMidSyncExitsCleanlyWithEveryRecordWhole) {
  const std::string tree = testing_support::makeSyncTree(contentDir(), work + "/tree", 300);
  ASSERT_FALSE(tree.empty());
  const std::vector<std::string> assets = testing_support::syncAssets(tree);
  testing_support::NginxServer server(tree);
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  game->contentUrl = server.baseUrl();
  game->caFile = server.caFile();

  ASSERT_EQ(game->run(kToSync + "wait 3\nquit\n"), 0) << game->output();
  const std::map<std::string, std::string> records = storedRecords(game->dataDir);
  size_t recorded = 0;
  for (const std::string& path : assets) {
    if (!records.count(path)) continue;
    ++recorded;
    EXPECT_EQ(readText(game->dataDir + "/korumeli/" + path), readText(tree + "/" + path)) << path;
  }
  EXPECT_LT(recorded, assets.size()) << "the quit came after the sync";
}
