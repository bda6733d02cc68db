// TapCalibration.cpp: nearest-beat errors and the trimmed median.
#include "scenes/TapCalibration.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures how far taps fall from a steady beat and reduces the errors to one offset. addTap
// stores a signed error per tap; suggestFrom takes a first median, discards the farthest errors
// and computes the result from the rest.
double medianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

TapCalibration::TapCalibration(int64_t firstBeatMs, int beatMs) : _firstBeatMs(firstBeatMs), _beatMs(beatMs) {}

bool TapCalibration::addTap(int64_t timeMs) {
  if (_beatMs <= 0) return false;
  // With beats at 1000 + k * 500, a tap at 1760 gives 1.52, rounds to beat 2 and stores -240; a
  // tap at 740 rounds to beat -1 and is refused.
  const double beats = static_cast<double>(timeMs - _firstBeatMs) / _beatMs;
  const auto nearest = static_cast<int64_t>(std::llround(beats));
  if (nearest < 0) return false;
  _errors.push_back(static_cast<int>(timeMs - (_firstBeatMs + nearest * _beatMs)));
  return true;
}

TapCalibration::suggestion_t TapCalibration::suggest() const { return suggestFrom(_errors); }

TapCalibration::suggestion_t TapCalibration::suggestFrom(std::vector<int> errorsMs) {
  suggestion_t out;
  if (errorsMs.empty()) return out;
  const std::vector<double> all(errorsMs.begin(), errorsMs.end());
  const double centre = medianOf(all);
  std::vector<double> kept = all;
  std::stable_sort(kept.begin(), kept.end(),
                   [centre](double a, double b) { return std::fabs(a - centre) < std::fabs(b - centre); });
  // Rounded down: 24 taps lose 2, fewer than 10 lose none. At least one error remains, so the
  // divisions by size below are valid.
  const auto dropped = static_cast<size_t>(std::floor(static_cast<double>(kept.size()) * DROPPED_SHARE));
  kept.resize(kept.size() - dropped);
  const double median = medianOf(kept);
  double mean = 0.0;
  for (double e : kept) mean += e;
  mean /= static_cast<double>(kept.size());
  double squares = 0.0;
  for (double e : kept) squares += (e - mean) * (e - mean);
  out.offsetMs = static_cast<int>(std::lround(median));
  out.spreadMs = std::sqrt(squares / static_cast<double>(kept.size()));
  out.kept = static_cast<int>(kept.size());
  return out;
}
