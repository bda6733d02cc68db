// ImportedModelCheck.h: the promises of the imported chart model that every outside-format
// reader must keep whatever its input; a broken one stops the fuzzer (a trap, kept input).
#pragma once

#include <cstdint>

#include "library/ImportedChart.h"

namespace fuzz_support {

inline void checkImported(const library::read_result_t& result) {
  if (result.ok != !result.music.charts.empty()) __builtin_trap();
  if (!result.ok && result.skips.empty()) __builtin_trap();
  const auto& music = result.music;
  const auto soundCount = static_cast<int64_t>(music.sounds.size());
  for (const auto& chart : music.charts) {
    if (chart.notes.empty()) __builtin_trap();
    if (chart.level < library::LEVEL_MIN || chart.level > library::LEVEL_MAX) __builtin_trap();
    const library::imported_note_t* before = nullptr;
    for (const auto& note : chart.notes) {
      if (note.lane < 0 || note.lane >= library::LANE_COUNT) __builtin_trap();
      if (note.endMs >= 0 && note.endMs <= note.timeMs) __builtin_trap();
      if (note.endMs < -1) __builtin_trap();
      if (note.timeMs < -music.leadInMs) __builtin_trap();
      if (note.sound < -1 || note.sound >= soundCount) __builtin_trap();
      if (before && (note.timeMs < before->timeMs ||
                     (note.timeMs == before->timeMs && note.lane < before->lane))) {
        __builtin_trap();
      }
      before = &note;
    }
    for (size_t i = 0; i < chart.cues.size(); ++i) {
      if (chart.cues[i].sound < 0 || chart.cues[i].sound >= soundCount) __builtin_trap();
      if (i > 0 && chart.cues[i].timeMs < chart.cues[i - 1].timeMs) __builtin_trap();
    }
    for (const auto* lines : {&chart.barTimesMs, &chart.beatTimesMs}) {
      for (size_t i = 1; i < lines->size(); ++i) {
        if ((*lines)[i] < (*lines)[i - 1]) __builtin_trap();
      }
    }
    if (chart.tempos.empty() || chart.tempos.front().timeMs > chart.notes.front().timeMs) __builtin_trap();
    for (const auto& tempo : chart.tempos) {
      if (!(tempo.bpm > 0)) __builtin_trap();
    }
  }
}

}  // namespace fuzz_support
