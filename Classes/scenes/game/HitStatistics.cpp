// HitStatistics.cpp: counts, mean, spread and histogram of a play's tap errors.
#include "scenes/game/HitStatistics.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerSettings.h"

HitStatistics::HitStatistics(const std::vector<hit_record_t>& hits) {
  _count = static_cast<int>(hits.size());
  if (_count == 0) return;
  double sum = 0.0;
  for (const hit_record_t& hit : hits) {
    sum += hit.errorMs;
    if (hit.errorMs < 0) ++_early;
    if (hit.errorMs > 0) ++_late;
    ++_histogram[static_cast<size_t>(binOf(hit.errorMs))];
  }
  _mean = sum / _count;
  double squares = 0.0;
  for (const hit_record_t& hit : hits) squares += (hit.errorMs - _mean) * (hit.errorMs - _mean);
  _deviation = std::sqrt(squares / _count);
}

int HitStatistics::binOf(int errorMs) {
  // Bins are centred on multiples of BIN_MS; a half-way error goes to the later bin.
  const int bin = static_cast<int>(std::floor((errorMs + BIN_REACH_MS + BIN_MS / 2.0) / BIN_MS));
  return std::clamp(bin, 0, BIN_COUNT - 1);
}

int HitStatistics::binCentreMs(int bin) { return bin * BIN_MS - BIN_REACH_MS; }

int HitStatistics::suggestOffset(int currentOffsetMs) const {
  const long shift = std::lround(_mean);
  return static_cast<int>(std::clamp<long>(currentOffsetMs + shift, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX));
}
