// TempoMap.cpp: piecewise-constant tempo integration.
#include "TempoMap.h"

#include <algorithm>

namespace content {

// Adds up the time spent in each tempo up to the beat, the last tempo running on without end: 120
// bpm from beat 0 and 60 from beat 4 put beat 6 at 2000 + 2000 = 4000 ms.
double TempoMap::msAt(double beat) const {
  double ms = 0.0;
  for (size_t i = 0; i < _changes.size(); ++i) {
    const double start = _changes[i].beat;
    const double end = i + 1 < _changes.size() ? _changes[i + 1].beat : beat;
    if (beat <= start) break;
    ms += (std::min(beat, end) - start) * 60000.0 / _changes[i].bpm;
  }
  return ms;
}

// The latest change at or before the beat wins; a negative beat gets the first tempo.
double TempoMap::bpmAt(double beat) const {
  double bpm = _changes.front().bpm;
  for (const auto& c : _changes) {
    if (c.beat <= beat) bpm = c.bpm;
  }
  return bpm;
}

}  // namespace content
