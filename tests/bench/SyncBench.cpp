// SyncBench.cpp: the game's sync of a catalogue of 100 and of 2000 musics (artist pictures,
// jackets and previews) from nginx over HTTPS on 127.0.0.1, run by the game binary from an
// empty data directory each time. The trees are made once in the build tree from the demo
// tree's files under new names (SyncTree), so every asset is its own download.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/SyncTree.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

size_t countAssets(const fs::path& dir) {
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
    const auto ext = entry.path().extension();
    count += entry.is_regular_file() && (ext == ".jpg" || ext == ".ogg") ? 1 : 0;
  }
  return count;
}

// The lines of a failed run that say what failed, for the error message.
std::string failureLines(const std::string& text) {
  std::string lines;
  size_t count = 0;
  for (size_t at = 0; at < text.size() && count < 3;) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (line.find("failed") != std::string::npos || line.find("could not") != std::string::npos) {
      lines += line + "; ";
      ++count;
    }
    at = end + 1;
  }
  return lines;
}

// One sync from an empty data directory; seconds from the loading screen's first frame
// to the select screen's. Returns what went wrong, "" when every asset was stored.
std::string syncOnce(testing_support::GameRun& game, const std::string& script, const std::string& work,
                     size_t assets, double& seconds) {
  const std::string errors = work + "/stderr.log";
  bench_support::GameProcess process(game.commandLine(script), errors);
  bool ok = process.waitForLine("mark sync", 60000);
  const auto start = std::chrono::steady_clock::now();
  ok = ok && process.waitForLine("mark select", 600000);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int status = process.wait();
  const size_t stored = countAssets(game.dataDir);
  fs::remove_all(game.dataDir);
  if (ok && status == 0 && stored == assets) return "";
  return "sync failed: exit " + std::to_string(status) + ", " + std::to_string(stored) + " of " +
         std::to_string(assets) + " assets stored; " +
         failureLines(process.output() + "\n" + testing_support::readText(errors));
}

// The time from the loading screen's first frame (the catalogue request has gone out)
// to the select screen, the whole download queue stored; per_asset divides it by the queue.
// One untimed sync first, as the curl peer has, so no run pays for cold caches.
void BM_SyncAssets(benchmark::State& state) {
  const int musics = static_cast<int>(state.range(0));
  const std::string tree = testing_support::makeSyncTree(
      KORUMELI_CONTENT_DIR, testing_support::buildPath("bench/sync" + std::to_string(musics)), musics);
  if (tree.empty()) {
    state.SkipWithError("the sync tree could not be made from the demo tree");
    return;
  }
  const size_t assets = testing_support::syncAssets(tree).size();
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
  double seconds = 0;
  game.dataDir = work + "/data-warm-up";
  std::string error = syncOnce(game, script, work, assets, seconds);
  double syncSeconds = 0;
  for (auto _ : state) {
    if (!error.empty()) break;
    game.dataDir = work + "/data-" + std::to_string(++run);
    error = syncOnce(game, script, work, assets, seconds);
    syncSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["assets"] = static_cast<double>(assets);
  if (state.iterations() > 0 && assets > 0) {
    state.counters["per_asset_ms"] = 1000.0 * syncSeconds / static_cast<double>(state.iterations() * assets);
  }
}
// The time is the sync's, taken from the child's output: neither the benchmark's own CPU time
// nor the child's start and end belong to it.
BENCHMARK(BM_SyncAssets)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
