// HitStatistics.h: what the taps of a play say about its timing: how many came
// early and late, their mean and spread, a histogram across the judge windows, and
// the music offset that would centre them. A plain value; main thread or any.
#pragma once

#include <array>
#include <vector>

#include "scenes/game/HitRecord.h"

class HitStatistics {
 public:
  static constexpr int SUGGESTION_MIN_HITS = 50;  // fewer taps say too little to move an offset
  static constexpr int BIN_MS = 10;               // histogram bin width
  static constexpr int BIN_REACH_MS = 170;        // centre of the outermost bins: the miss window
  static constexpr int BIN_COUNT = 2 * BIN_REACH_MS / BIN_MS + 1;  // one bin centred on 0

  explicit HitStatistics(const std::vector<hit_record_t>& hits);

  int getCount() const { return _count; }
  int getEarlyCount() const { return _early; }  // error below 0
  int getLateCount() const { return _late; }    // error above 0
  double getMean() const { return _mean; }      // ms, 0 without taps
  double getStandardDeviation() const { return _deviation; }  // ms, of all taps (not a sample estimate)
  // Taps per bin, early to late; errors beyond the reach count in the outermost bins.
  const std::array<int, BIN_COUNT>& getHistogram() const { return _histogram; }

  static int binOf(int errorMs);
  static int binCentreMs(int bin);

  // Enough taps to suggest a music offset.
  bool hasSuggestion() const { return _count >= SUGGESTION_MIN_HITS; }
  // The music offset that would have centred these taps, measured with currentOffsetMs
  // in effect: a mean 12 ms late asks the play time to run 12 ms further behind.
  // Within PlayerSettings' offset range.
  int suggestOffset(int currentOffsetMs) const;

 private:
  int _count = 0;
  int _early = 0;
  int _late = 0;
  double _mean = 0.0;
  double _deviation = 0.0;
  std::array<int, BIN_COUNT> _histogram{};
};
