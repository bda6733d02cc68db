// ChartMaker.h: derives the normal and hard charts of a music from its own score.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Chart.h"
#include "Rng.h"
#include "Score.h"

namespace content {

struct ChartRules {
  double minGapBeats;     // between two onsets anywhere
  double minGapMs;
  double laneGapMs;       // after a note (or a long note's end) before the same lane is used again
  double chainGapMs;      // between the chain notes of a run
  int chainStride;        // keep every n-th note of a quick run as a chain note
  double longMinBeats;    // held melody notes at least this long become long notes
  int maxSimultaneous;    // notes starting together plus long notes being held
  int maxHeld;            // long notes held at once
  int groupEveryBars;     // downbeats that get a second note, besides the accents
  bool fillRests;         // drum notes where the melody rests
  static ChartRules normal();
  static ChartRules hard();
};

class ChartMaker {
 public:
  ChartMaker(const Score& score, uint64_t seed) : _score(score), _seed(seed) {}

  // Both difficulties and the common lines; empty notes when a note kind could not be placed.
  Chart make() const;

 private:
  struct Candidate {
    double beat;
    double lengthBeats;
    int lane;
    bool chain;
    bool accent;
  };

  std::vector<Candidate> candidates(const ChartRules& rules) const;
  std::vector<ChartNote> notesFor(const ChartRules& rules, uint64_t seed) const;
  void commonLines(Chart& chart) const;
  int ms(double beat) const;
  int laneOf(int pitch, int low, int high) const;
  std::vector<std::pair<int, int>> sectionRanges(const std::vector<ScoreNote>& lead) const;

  const Score& _score;
  uint64_t _seed;
};

// True when every kind of note is there: taps, long notes, long notes with a loose end,
// chain notes and same-time groups.
bool hasEveryNoteKind(const std::vector<ChartNote>& notes);

}  // namespace content
