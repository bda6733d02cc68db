// ImportedModelCheck.h: the promises of the imported chart model that every outside-format
// reader must keep whatever its input, and what an import and a play then do with a chart
// that reads (the conversion to a play's chart, the lead-in shift, the dry run); a broken
// promise stops the fuzzer (a trap, kept input).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "library/ChartConverter.h"
#include "library/DryRunPrinter.h"
#include "library/ImportedChart.h"

namespace fuzz_support {

// The chart as a play loads it: both difficulties, every judgement counted, each note's
// sound carried to its head, and every time at or after the music's start once the lead-in
// is added.
inline void checkConverted(const library::imported_chart_t& chart, int64_t leadInMs) {
  auto sequence = library::ChartConverter::convert(chart, &chart);
  if (!sequence || !sequence->isUsable()) __builtin_trap();
  int longNotes = 0, sounded = 0;
  for (const auto& note : chart.notes) {
    longNotes += note.isLong() ? 1 : 0;
    sounded += note.sound >= 0 ? 1 : 0;
  }
  if (sequence->getNoteNum(DIFFICULTY_NORMAL) != static_cast<int>(chart.notes.size()) + longNotes) __builtin_trap();
  sequence->shiftTime(static_cast<int>(leadInMs));
  int carried = 0;
  for (const sequence_t& event : **sequence->getEventList(DIFFICULTY_HARD)) {
    if (event.type == SEQ_TYPE_NOTE_OFF && !SequenceData::isLongNote(&event)) __builtin_trap();
    if (SequenceData::valueOf(event, SEQ_VALUE_TIME) < 0) __builtin_trap();
    if (event.type == SEQ_TYPE_NOTE && SequenceData::soundOf(event) >= 0) ++carried;
  }
  if (carried != sounded) __builtin_trap();
  const std::string text = library::DryRunPrinter::print(chart);
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) != 1 + chart.notes.size() + chart.remarks.size()) {
    __builtin_trap();
  }
}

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
    checkConverted(chart, music.leadInMs);
  }
}

}  // namespace fuzz_support
