// DryRunPrinter.cpp: header, note and remark lines.
#include "library/DryRunPrinter.h"

#include <algorithm>
#include <vector>

namespace library {

namespace {

// Turns a chart into text from a sorted copy of its notes, passing the format, name and remarks
// through oneLine so that a line break inside them cannot split a line.
std::string oneLine(std::string text) {
  // The cast keeps UTF-8 bytes from 0x80 up: where char is signed they are negative and would
  // count as below 0x20.
  std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
  return text;
}

}  // namespace

std::string DryRunPrinter::print(const imported_chart_t& chart) {
  std::vector<imported_note_t> notes = chart.notes;  // readers sort; a printer for checking does not trust it
  // Notes equal in time and lane keep the chart's order.
  std::stable_sort(notes.begin(), notes.end(), [](const imported_note_t& a, const imported_note_t& b) {
    return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.lane < b.lane;
  });
  std::string text = "chart format=" + oneLine(chart.format) + " difficulty=" + oneLine(chart.difficultyName) +
                     " objects=" + std::to_string(notes.size()) + "\n";
  for (const imported_note_t& note : notes) {
    text += "note time=" + std::to_string(note.timeMs) + " lane=" + std::to_string(note.lane);
    // The + binds tighter than ?:, so the whole "kind=long" text with its end time is one branch.
    text += note.isLong() ? " kind=long end=" + std::to_string(note.endMs) + "\n" : " kind=tap\n";
  }
  for (const std::string& remark : chart.remarks) text += "remark " + oneLine(remark) + "\n";
  return text;
}

}  // namespace library
