// BeatTimeline.cpp: piecewise-linear base time over tempo and warp breakpoints, plus the
// pauses as prefix sums found by binary search.
#include "library/BeatTimeline.h"

#include <algorithm>
#include <cmath>

namespace library {

namespace {

using beat_value_t = std::pair<double, double>;

// Compares beats alone, so entries on one beat count as equal and a stable sort keeps them in the
// order they were added.
bool byBeat(const beat_value_t& a, const beat_value_t& b) { return a.first < b.first; }

// Sorted by beat, each value replaced by the running sum up to and including it.
void toPrefixSums(std::vector<beat_value_t>* items) {
  // Entries on one beat stay separate, and a query past that beat lands on the last of them, which
  // holds the full sum: (4, 100) and (4, 50) become (4, 100) and (4, 150).
  std::stable_sort(items->begin(), items->end(), byBeat);
  double sum = 0;
  for (auto& item : *items) {
    sum += item.second;
    item.second = sum;
  }
}

}  // namespace

// The initial tempo is an ordinary entry at beat 0, so a change added at beat 0 replaces it in
// build(). It also keeps _tempos from being empty, which bpmAt() relies on.
BeatTimeline::BeatTimeline(double initialBpm, double beatZeroMs) : _beatZeroMs(beatZeroMs) {
  _tempos.emplace_back(0.0, initialBpm);
}

void BeatTimeline::addTempo(double beat, double bpm) { _tempos.emplace_back(beat, bpm); }
void BeatTimeline::addStopMs(double beat, double ms) { _stops.emplace_back(beat, ms); }
void BeatTimeline::addStopBeats(double beat, double beats) { _stopBeats.emplace_back(beat, beats); }
void BeatTimeline::addDelayMs(double beat, double ms) { _delays.emplace_back(beat, ms); }
void BeatTimeline::addWarp(double beat, double lengthBeats) {
  if (lengthBeats > 0) _warps.emplace_back(beat, beat + lengthBeats);
}

// The order matters: bpmAt() needs the tempos sorted and merged before stops in beats can be
// converted, and the segments need tempos and warps both final. A second call would sum the prefix
// sums again.
void BeatTimeline::build() {
  // Stable, so of several changes on one beat the last added stays.
  std::stable_sort(_tempos.begin(), _tempos.end(), byBeat);
  std::vector<beat_value_t> tempos;
  for (const auto& tempo : _tempos) {
    // The merged entry keeps the beat of the first and takes the tempo of the last.
    if (!tempos.empty() && tempo.first - tempos.back().first < SAME_BEAT) {
      tempos.back().second = tempo.second;
    } else {
      tempos.push_back(tempo);
    }
  }
  _tempos = std::move(tempos);

  // 60000 / bpm is the length of a beat in ms, so a stop of 2 beats at 120 bpm adds 1000 ms. It
  // has to join _stops before the sums are taken.
  for (const auto& [beat, beats] : _stopBeats) _stops.emplace_back(beat, beats * 60000.0 / bpmAt(beat));
  _stopBeats.clear();
  toPrefixSums(&_stops);
  toPrefixSums(&_delays);

  std::sort(_warps.begin(), _warps.end());
  std::vector<beat_value_t> warps;
  for (const auto& warp : _warps) {
    // Overlapping or touching warps become one: [4, 6) and [5, 8) give [4, 8). The segment loop
    // and isWarped() both need them disjoint and in order.
    if (!warps.empty() && warp.first <= warps.back().second + SAME_BEAT) {
      warps.back().second = std::max(warps.back().second, warp.second);
    } else {
      warps.push_back(warp);
    }
  }
  _warps = std::move(warps);

  std::vector<double> breaks;
  for (const auto& tempo : _tempos) breaks.push_back(tempo.first);
  for (const auto& warp : _warps) {
    breaks.push_back(warp.first);
    breaks.push_back(warp.second);
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());

  _segments.clear();
  double baseMs = 0;
  size_t warp = 0;
  for (size_t i = 0; i < breaks.size(); ++i) {
    const double beat = breaks[i];
    // The last segment is still the one starting at breaks[i - 1]. With 120 bpm from beat 0 and
    // 240 from beat 4, the segment at 4 gets 4 * 500 = 2000 ms and a slope of 250.
    if (i > 0) baseMs += (beat - breaks[i - 1]) * _segments.back().msPerBeat;
    while (warp < _warps.size() && _warps[warp].second <= beat) ++warp;
    // Warps that ended at or before this beat have been passed, so the current one covers the beat
    // if it has started. Its slope of 0 gives the whole warp one base time.
    const bool warped = warp < _warps.size() && _warps[warp].first <= beat;
    _segments.push_back({beat, baseMs, warped ? 0.0 : 60000.0 / bpmAt(beat)});
  }
}

double BeatTimeline::baseMsAt(double beat) const {
  auto it = std::upper_bound(_segments.begin(), _segments.end(), beat,
                             [](double b, const segment_t& s) { return b < s.beat; });
  // A beat on a breakpoint uses the segment that starts there. A beat before the first segment
  // extends that segment backwards.
  const segment_t& s = it == _segments.begin() ? *it : *(it - 1);
  return s.baseMs + (beat - s.beat) * s.msPerBeat;
}

double BeatTimeline::pausesBefore(const std::vector<beat_value_t>& sums, double beat) {
  // Counts entries strictly before the given beat; msAt() shifts the beat by SAME_BEAT to leave
  // out a stop on it or take in a delay on it.
  auto it = std::lower_bound(sums.begin(), sums.end(), beat,
                             [](const beat_value_t& item, double b) { return item.first < b; });
  return it == sums.begin() ? 0.0 : (it - 1)->second;
}

double BeatTimeline::msAt(double beat) const {
  // A stop waits after its beat's notes; a delay before them.
  return _beatZeroMs + baseMsAt(beat) + pausesBefore(_stops, beat - SAME_BEAT) +
         pausesBefore(_delays, beat + SAME_BEAT);
}

bool BeatTimeline::isWarped(double beat) const {
  // The tolerance takes the start in and leaves the end out: with a warp [4, 6), beat 4 is warped
  // and beat 6 is not.
  auto it = std::upper_bound(_warps.begin(), _warps.end(), beat + SAME_BEAT,
                             [](double b, const beat_value_t& w) { return b < w.first; });
  return it != _warps.begin() && beat < (it - 1)->second - SAME_BEAT;
}

double BeatTimeline::bpmAt(double beat) const {
  auto it = std::upper_bound(_tempos.begin(), _tempos.end(), beat + SAME_BEAT,
                             [](double b, const beat_value_t& t) { return b < t.first; });
  return it == _tempos.begin() ? it->second : (it - 1)->second;
}

std::vector<imported_tempo_t> BeatTimeline::tempos() const {
  std::vector<imported_tempo_t> out;
  for (const auto& [beat, bpm] : _tempos) {
    // Compared with the last tempo put out, so a change to the same bpm adds no entry.
    if (!out.empty() && out.back().bpm == bpm) continue;
    const double ms = msAt(beat);
    if (isInRange(ms)) out.push_back({roundMs(ms), bpm});
  }
  return out;
}

int64_t BeatTimeline::roundMs(double ms) { return std::llround(ms); }

// Callers test this before roundMs(), because llround has no defined result for NaN, infinity or
// values too large for its type.
bool BeatTimeline::isInRange(double ms) { return std::isfinite(ms) && std::fabs(ms) <= MAX_MS; }

}  // namespace library
