// ChartLoadBench.cpp: time to load a generated chart of 4000 events (taps,
// long notes, loose notes, same-time groups, bars, beats and tempo).
#include <benchmark/benchmark.h>

#include <string>

#include "scenes/game/SequenceData.h"
#include "support/ChartGenerator.h"

namespace {

void BM_ChartLoad(benchmark::State& state) {
  const std::string text = testing_support::generateChartText();
  int notes = 0;
  size_t events = 0;
  for (auto _ : state) {
    SequenceData data;
    const int result = data.load(text.c_str());
    if (result != SequenceData::LOAD_OK) {
      state.SkipWithError("generated chart did not load");
      break;
    }
    benchmark::DoNotOptimize(data.tracks);
    notes = data.getNoteNum(DIFFICULTY_HARD);
    events = 0;
    for (const auto& [number, list] : data.tracks) events += list->size();
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["hard_notes"] = notes;
  state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_ChartLoad)->Unit(benchmark::kMillisecond);
