// TapCalibration.h: taps along a steady beat turned into a suggested offset. Each
// tap counts against its nearest beat; the suggestion is the median error after the
// outer tenth of the taps (those farthest from the first median: a missed beat, a
// double tap) is dropped, and its spread is the deviation of the taps kept. A plain
// value; main thread or any.
#pragma once

#include <cstdint>
#include <vector>

class TapCalibration {
 public:
  static constexpr int MIN_TAPS = 24;           // fewer give no suggestion
  static constexpr double DROPPED_SHARE = 0.10;  // of the taps, the farthest from the median

  struct suggestion_t {
    int offsetMs = 0;       // median error of the kept taps, rounded: positive when the taps come late
    double spreadMs = 0.0;  // their standard deviation
    int kept = 0;           // taps it rests on
  };

  // Beats at firstBeatMs + k * beatMs (k = 0, 1, ...), on the same clock as the taps.
  TapCalibration(int64_t firstBeatMs, int beatMs);

  // A tap at timeMs; false (and not counted) when its nearest beat is before the first.
  bool addTap(int64_t timeMs);
  void clear() { _errors.clear(); }

  int getTapCount() const { return static_cast<int>(_errors.size()); }
  bool isReady() const { return getTapCount() >= MIN_TAPS; }
  const std::vector<int>& getErrors() const { return _errors; }  // ms, in tap order
  suggestion_t suggest() const;  // from every tap so far, however few

  static suggestion_t suggestFrom(std::vector<int> errorsMs);

 private:
  int64_t _firstBeatMs;
  int _beatMs;
  std::vector<int> _errors;
};
