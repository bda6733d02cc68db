// SyncBench.cpp: the game's sync of a catalogue of 100 musics (artist pictures, jackets
// and previews) from nginx over HTTPS on 127.0.0.1, run by the game binary from an empty
// data directory each time. The tree is made once in the build tree from the demo
// tree's files, copied under new names so every asset is its own download.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

bool copyAs(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

// musics entries cycling over the demo's, each with its own jacket and preview file;
// the artists keep their ids under new picture names. Returns the tree's root, "" on failure.
std::string makeSyncTree(int musics) {
  const fs::path demo = KORUMELI_CONTENT_DIR;
  const fs::path root = testing_support::buildPath("bench/sync" + std::to_string(musics));
  if (fs::exists(root / "configs/configs.json")) return root.string();
  rapidjson::Document doc;
  doc.Parse(testing_support::readText((demo / "configs/configs.json").string()).c_str());
  if (!doc.IsObject() || !doc.HasMember("musics") || !doc["musics"].IsArray() || doc["musics"].Empty()) return {};
  auto& alloc = doc.GetAllocator();
  auto str = [&alloc](const std::string& text) { return rapidjson::Value(text.c_str(), alloc); };
  const rapidjson::Value demoMusics(doc["musics"], alloc);
  rapidjson::Value list(rapidjson::kArrayType);
  for (int i = 0; i < musics; ++i) {
    rapidjson::Value music(demoMusics[static_cast<rapidjson::SizeType>(i) % demoMusics.Size()], alloc);
    const std::string n = std::to_string(i);
    const std::string jacket = "sync-jacket-" + n, preview = "sync-preview-" + n;
    if (!copyAs(demo / "music-image" / (std::string(music["hash_image"].GetString()) + ".jpg"),
                root / "music-image" / (jacket + ".jpg")) ||
        !copyAs(demo / "music" / (std::string(music["hash_index"].GetString()) + ".ogg"),
                root / "music" / (preview + ".ogg"))) {
      return {};
    }
    music["id"] = 5000 + i;
    music["title"] = str(std::string(music["title"].GetString()) + " " + n);
    music["hash_image"] = str(jacket);
    music["hash_index"] = str(preview);
    list.PushBack(music, alloc);
  }
  for (auto& artist : doc["users"].GetArray()) {
    const std::string name = "sync-artist-" + std::to_string(artist["artist_id"].GetInt());
    if (!copyAs(demo / "artist-image" / (std::string(artist["hash_image"].GetString()) + ".jpg"),
                root / "artist-image" / (name + ".jpg"))) {
      return {};
    }
    artist["hash_image"] = str(name);
  }
  // The packages are not part of the sync, but the tree stays whole for a play.
  for (const std::string& package : bench_support::filesIn((demo / "music").string(), ".zip")) {
    if (!copyAs(package, root / "music" / fs::path(package).filename())) return {};
  }
  doc["musics"] = list;
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  fs::create_directories(root / "configs");
  const fs::path partial = root / "configs/configs.json.tmp";
  std::ofstream(partial) << text.GetString();
  fs::rename(partial, root / "configs/configs.json");
  return root.string();
}

size_t countAssets(const fs::path& dir) {
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
    const auto ext = entry.path().extension();
    count += entry.is_regular_file() && (ext == ".jpg" || ext == ".ogg") ? 1 : 0;
  }
  return count;
}

// The time from the loading screen's first frame (the catalogue request has gone out)
// to the select screen, the whole download queue done; per_asset divides it by the queue.
void BM_SyncAssets(benchmark::State& state) {
  const int musics = static_cast<int>(state.range(0));
  const std::string tree = makeSyncTree(musics);
  if (tree.empty()) {
    state.SkipWithError("the sync tree could not be made from the demo tree");
    return;
  }
  const size_t assets = countAssets(tree);  // every picture and preview of the tree is in the queue
  testing_support::NginxServer server(tree);
  if (!server.isRunning()) {
    state.SkipWithError(("nginx did not start: " + server.errorLog()).c_str());
    return;
  }
  const std::string work = testing_support::makeTempDir("bench-sync");
  const std::string script = work + "/sync.txt";
  std::ofstream(script) << "wait-scene TitleScene 600\ntapnode touchPanel\nwait-scene LoginScene 600\nmark sync\n"
                           "wait-scene SelectScene 1000000\nmark select\nquit\n";
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  int run = 0;
  double syncSeconds = 0;  // wall time; the benchmark's own CPU time says nothing of the child
  for (auto _ : state) {
    state.PauseTiming();
    game.dataDir = work + "/data-" + std::to_string(++run);
    bench_support::GameProcess process(game.commandLine(script), work + "/stderr.log");
    bool ok = process.waitForLine("mark sync", 60000);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    ok = ok && process.waitForLine("mark select", 600000);
    syncSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    const int status = process.wait();
    const size_t stored = countAssets(game.dataDir);
    fs::remove_all(game.dataDir);
    if (!ok || status != 0 || stored != assets) {
      const std::string log = testing_support::readText(work + "/stderr.log");
      state.SkipWithError(("sync failed: exit " + std::to_string(status) + ", " + std::to_string(stored) + " of " +
                           std::to_string(assets) + " assets stored; " +
                           log.substr(log.size() > 400 ? log.size() - 400 : 0))
                              .c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.counters["assets"] = static_cast<double>(assets);
  if (state.iterations() > 0 && assets > 0) {
    state.counters["per_asset_ms"] = 1000.0 * syncSeconds / static_cast<double>(state.iterations() * assets);
  }
}
BENCHMARK(BM_SyncAssets)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
