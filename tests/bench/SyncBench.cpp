// SyncBench.cpp: the game's sync of a catalogue of 100 and of 2000 musics (artist pictures,
// jackets and previews) from nginx over HTTPS on 127.0.0.1, run by the game binary from an
// empty data directory each time. The trees are made once in the build tree from the demo
// tree's files under new names (SyncTree), so every asset is its own download.
#include <benchmark/benchmark.h>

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

// The time from the loading screen's first frame (the catalogue request has gone out)
// to the select screen, the whole download queue done; per_asset divides it by the queue.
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
// Real time: the work is the child's, so the benchmark's own CPU time would run it hundreds of times.
BENCHMARK(BM_SyncAssets)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
