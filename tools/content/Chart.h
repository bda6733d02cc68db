// Chart.h: one difficulty's notes and the common lines, in milliseconds of music time.
#pragma once

#include <vector>

namespace content {

// Flag bits of a note's "velocity" value, as the game reads them.
inline constexpr int kLooseNoteFlag = 4;     // a chain note: rest a finger on the lane
inline constexpr int kLooseNoteOffFlag = 8;  // on a long note's head: its end needs no timed release

struct ChartNote {
  int timeMs;
  int lane;          // 0..6
  int velocity = 0;  // flag bits above
  int endMs = -1;    // >= 0: a long note ending then
  bool isLong() const { return endMs >= 0; }
};

struct TempoLine {
  int timeMs;
  int microsecondsPerBeat;
};

struct Chart {
  std::vector<TempoLine> tempos;
  std::vector<int> bars;   // bar line times
  std::vector<int> beats;  // beat line times that are not bar lines
  std::vector<ChartNote> normal;
  std::vector<ChartNote> hard;
};

}  // namespace content
