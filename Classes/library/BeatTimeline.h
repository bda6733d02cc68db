// BeatTimeline.h: beats to milliseconds of the music for the formats that place notes on
// beats (BMS, StepMania). It knows tempo changes, stops (a pause after the notes of their
// beat), delays (a pause before them) and warps (a beat range that takes no time; its notes
// are not played). Beat 0 is at beatZeroMs. Pure and safe from any thread.
//
// Usage: construct, add everything, build() once, then query. Positions closer than
// SAME_BEAT are one position, so 2/8 of a measure meets a stop written at 1/4 of it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "library/ImportedChart.h"

namespace library {

class BeatTimeline {
 public:
  static constexpr double SAME_BEAT = 1e-6;
  // Times past this (either way) are not a chart's: the readers drop what lands there.
  static constexpr double MAX_MS = 24.0 * 3600.0 * 1000.0;

  // initialBpm > 0 holds from before beat 0 until the first change.
  BeatTimeline(double initialBpm, double beatZeroMs);

  // ---- building; every value finite, beats >= 0
  void addTempo(double beat, double bpm);          // bpm > 0; the last one added at a beat wins
  void addStopMs(double beat, double ms);          // ms > 0
  // A stop measured in beats at the tempo in force at its beat (a change on that same beat
  // counts): the BMS way.
  void addStopBeats(double beat, double beats);    // beats > 0
  void addDelayMs(double beat, double ms);         // ms > 0
  void addWarp(double beat, double lengthBeats);   // [beat, beat + lengthBeats) is skipped
  void build();

  // ---- queries (after build)
  double msAt(double beat) const;                  // exact, not rounded
  bool isWarped(double beat) const;                // inside a warp: not played
  double bpmAt(double beat) const;
  // The tempo from beat 0 and each change that alters it, at rounded times.
  std::vector<imported_tempo_t> tempos() const;

  // Nearest whole millisecond (halves away from zero): the one rounding of every reader.
  static int64_t roundMs(double ms);
  static bool isInRange(double ms);                // finite and within MAX_MS

 private:
  struct segment_t {
    double beat;
    double baseMs;     // time at beat, pauses not counted
    double msPerBeat;  // 0 inside a warp
  };
  double baseMsAt(double beat) const;
  static double pausesBefore(const std::vector<std::pair<double, double>>& sums, double beat);

  double _beatZeroMs;
  std::vector<std::pair<double, double>> _tempos;       // (beat, bpm), sorted after build
  std::vector<std::pair<double, double>> _stops;        // (beat, ms); after build: prefix sums
  std::vector<std::pair<double, double>> _stopBeats;    // (beat, beats) until build
  std::vector<std::pair<double, double>> _delays;       // (beat, ms); after build: prefix sums
  std::vector<std::pair<double, double>> _warps;        // [start, end), merged after build
  std::vector<segment_t> _segments;
};

}  // namespace library
