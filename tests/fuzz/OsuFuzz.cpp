// OsuFuzz.cpp: arbitrary bytes as an osu!mania file, then what an import does with a
// chart that reads: the conversion to a play's chart and the dry run. Traps when the
// model breaks a promise its users rely on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/ChartConverter.h"
#include "library/DryRunPrinter.h"
#include "library/OsuChartReader.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void checkChart(const library::imported_chart_t& chart) {
  check(!chart.notes.empty());
  check(chart.level >= library::LEVEL_MIN && chart.level <= library::LEVEL_MAX);
  int longNotes = 0;
  for (size_t i = 0; i < chart.notes.size(); ++i) {
    const auto& note = chart.notes[i];
    check(note.lane >= 0 && note.lane < library::LANE_COUNT);
    check(note.endMs < 0 || note.endMs > note.timeMs);
    if (i > 0) check(chart.notes[i - 1].timeMs <= note.timeMs);
    longNotes += note.isLong() ? 1 : 0;
  }
  check(std::is_sorted(chart.barTimesMs.begin(), chart.barTimesMs.end()));
  check(std::is_sorted(chart.beatTimesMs.begin(), chart.beatTimesMs.end()));
  check(!chart.tempos.empty() && chart.tempos.front().timeMs <= chart.notes.front().timeMs);

  auto sequence = library::ChartConverter::convert(chart, &chart);
  check(sequence && sequence->isUsable());
  check(sequence->getNoteNum(DIFFICULTY_NORMAL) == static_cast<int>(chart.notes.size()) + longNotes);
  for (const sequence_t& event : **sequence->getEventList(DIFFICULTY_HARD)) {
    check(event.type != SEQ_TYPE_NOTE_OFF || SequenceData::isLongNote(&event));
  }

  const std::string text = library::DryRunPrinter::print(chart);
  const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  check(lines == 1 + chart.notes.size() + chart.remarks.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const library::read_result_t result = library::OsuChartReader::read(text, "fuzz.osu");
  check(result.ok == result.skips.empty());  // one file: its chart, or why not
  check(result.ok == !result.music.charts.empty());
  check(result.music.leadInMs >= 0);
  for (const auto& chart : result.music.charts) checkChart(chart);
  return 0;
}
