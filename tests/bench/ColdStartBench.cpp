// ColdStartBench.cpp: the game binary from process start to its first title frame,
// headless, on a fresh data directory. The script prints "mark title" once the
// title screen has run a frame; the clock stops when that line reaches the pipe.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "support/GameRun.h"
#include "support/TestPaths.h"

namespace {

void BM_ColdStartToTitle(benchmark::State& state) {
  const std::string work = testing_support::makeTempDir("bench-coldstart");
  const std::string script = work + "/title.txt";
  std::ofstream(script) << "wait-scene TitleScene 600\nmark title\nquit\n";
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.dataDir = work + "/data-" + std::to_string(++run);
    const auto argv = game.commandLine(script);
    state.ResumeTiming();
    bench_support::GameProcess process(argv, work + "/stderr.log");
    const bool seen = process.waitForLine("mark title", 60000);
    state.PauseTiming();
    const int status = process.wait();
    std::filesystem::remove_all(game.dataDir);
    if (!seen || status != 0) {
      const std::string log = testing_support::readText(work + "/stderr.log");
      state.SkipWithError(("no title frame (exit " + std::to_string(status) + "): " +
                           log.substr(log.size() > 400 ? log.size() - 400 : 0))
                              .c_str());
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStartToTitle)->Unit(benchmark::kMillisecond);

}  // namespace
