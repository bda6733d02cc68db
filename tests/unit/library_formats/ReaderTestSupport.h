// ReaderTestSupport.h: what the chart reader tests share: fixture bytes, and notes and
// cues as one readable line each so that a failed comparison shows the whole difference.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/ImportedChart.h"
#include "support/TestPaths.h"

namespace reader_test {

inline std::string fixture(const std::string& name) {
  std::ifstream in(testing_support::dataPath("library_formats/" + name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "1250 lane=0 sound=2", "2750 lane=2 end=3250 sound=10"; the sound left out when < -1.
inline std::string line(int64_t timeMs, int lane, int64_t endMs = -1, int sound = -2) {
  std::string s = std::to_string(timeMs) + " lane=" + std::to_string(lane);
  if (endMs >= 0) s += " end=" + std::to_string(endMs);
  if (sound >= -1) s += " sound=" + std::to_string(sound);
  return s;
}

inline std::vector<std::string> notesOf(const library::imported_chart_t& chart, bool withSounds) {
  std::vector<std::string> out;
  for (const auto& n : chart.notes) out.push_back(line(n.timeMs, n.lane, n.endMs, withSounds ? n.sound : -2));
  return out;
}

inline std::vector<std::string> cuesOf(const library::imported_chart_t& chart) {
  std::vector<std::string> out;
  for (const auto& c : chart.cues) out.push_back(std::to_string(c.timeMs) + " sound=" + std::to_string(c.sound));
  return out;
}

inline std::vector<std::string> temposOf(const library::imported_chart_t& chart) {
  std::vector<std::string> out;
  for (const auto& t : chart.tempos) out.push_back(std::to_string(t.timeMs) + " bpm=" + std::to_string(t.bpm));
  return out;
}

}  // namespace reader_test
