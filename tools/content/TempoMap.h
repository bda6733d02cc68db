// TempoMap.h: beats to milliseconds for a music whose tempo changes at given beats.
#pragma once

#include <vector>

namespace content {

class TempoMap {
 public:
  struct Change {
    double beat;  // where the tempo starts
    double bpm;   // quarter notes per minute from there on
  };

  explicit TempoMap(double bpm) { _changes.push_back({0.0, bpm}); }

  // Changes must be added in ascending beat order.
  void addChange(double beat, double bpm) { _changes.push_back({beat, bpm}); }

  double msAt(double beat) const;
  double secondsBetween(double fromBeat, double toBeat) const { return (msAt(toBeat) - msAt(fromBeat)) / 1000.0; }
  double bpmAt(double beat) const;
  const std::vector<Change>& changes() const { return _changes; }

 private:
  std::vector<Change> _changes;
};

}  // namespace content
