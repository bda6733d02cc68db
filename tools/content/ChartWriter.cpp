// ChartWriter.cpp: one <event> per line, every track in ascending time.
#include "ChartWriter.h"

#include <algorithm>
#include <sstream>
#include <tuple>
#include <vector>

namespace content {

namespace {

// One finished event with its sort keys, so that events of different kinds can be collected in any
// order and sorted together.
struct Line {
  int timeMs;
  int order;  // among equal times: tempo, bar, beat / note_off before note
  std::string xml;
};

// The value is an integer, so no XML escaping is needed; the name is written as it is.
std::string element(const char* name, int value) {
  return std::string("<") + name + ">" + std::to_string(value) + "</" + name + ">";
}

std::string event(const char* type, const std::string& values) {
  return std::string("    <event><type>") + type + "</type>" + values + "</event>\n";
}

// Takes the lines by value, since it sorts its own copy. The sort is stable, so notes with the
// same time and order keep their order from the chart.
void writeTrack(std::ostringstream& out, int number, std::vector<Line> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return std::tie(a.timeMs, a.order) < std::tie(b.timeMs, b.order); });
  out << "  <track>\n    <track_number>" << number << "</track_number>\n";
  for (const auto& l : lines) out << l.xml;
  out << "  </track>\n";
}

// A long note becomes two events: one from 1000 to 2000 ms in lane 3 gives a note at 1000 and a
// note_off at 2000, whose "on" value 1000 points back to its head.
std::vector<Line> noteLines(const std::vector<ChartNote>& notes) {
  std::vector<Line> lines;
  for (const auto& n : notes) {
    lines.push_back({n.timeMs, 1,
                     event("note", element("time", n.timeMs) + element("key", n.lane) + element("velocity", n.velocity))});
    if (n.isLong()) {
      // Order 0 puts this release before a note that starts in the same millisecond.
      lines.push_back({n.endMs, 0,
                       event("note_off", element("time", n.endMs) + element("key", n.lane) + element("on", n.timeMs))});
    }
  }
  return lines;
}

}  // namespace

std::string writeSeqXml(const Chart& chart) {
  std::vector<Line> common;
  for (const auto& t : chart.tempos) {
    common.push_back({t.timeMs, 0,
                      event("tempo", element("time", t.timeMs) + element("tempo", t.microsecondsPerBeat) + element("nn", 4) +
                                         element("dd", 2) + element("cc", 24) + element("bb", 8))});
  }
  for (int t : chart.bars) common.push_back({t, 1, event("bar", element("time", t))});
  for (int t : chart.beats) common.push_back({t, 2, event("beat", element("time", t))});

  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<seqdata>\n  <version>1</version>\n";
  // All three tracks are written even when a list is empty, so the track numbers stay fixed.
  writeTrack(out, 0, common);
  writeTrack(out, 1, noteLines(chart.normal));
  writeTrack(out, 2, noteLines(chart.hard));
  out << "</seqdata>\n";
  return out.str();
}

}  // namespace content
