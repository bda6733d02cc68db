// HitErrorMeter.h: a thin scale under the judge line that shows how early or late
// the last taps were: one tick per tap, coloured by its verdict and fading with age,
// across the miss window (early left, late right), and a marker at their mean.
// Shown when the player turns it on; the play field feeds it every tap. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "base/Color.h"
#include "base/Node.h"
#include "scenes/game/HitRecord.h"

class HitErrorMeter : public engine::Node {
 public:
  static constexpr size_t TICK_COUNT = 20;   // taps shown
  static constexpr float UNITS_PER_MS = 1.0f;
  static constexpr float HALF_WIDTH = 170.0f * UNITS_PER_MS;  // Judge::JUDGE_RANGE_MISS each way
  static constexpr float SCALE_HEIGHT = 6.0f;
  static constexpr float TICK_WIDTH = 3.0f;
  static constexpr float TICK_HEIGHT = 20.0f;
  static constexpr float MARKER_SIZE = 10.0f;
  static constexpr float GAP_BELOW_JUDGE_LINE = 34.0f;  // from the judge line to the scale's middle

  static HitErrorMeter* create();
  bool init() override;  // the scale; the meter's position is its middle

  void addHit(const hit_record_t& hit);

  // x of an error on the scale, relative to its middle; errors past the window sit at its ends.
  static float xOf(double errorMs);
  static engine::Color4B colourOf(int judge);  // the judgement's accent colour

  // What is shown, newest first: the ticks' errors and the mean of them (0 without taps).
  const std::deque<hit_record_t>& getShownHits() const { return _hits; }
  double getMean() const;
  // The tick nodes, newest first; those past getShownHits().size() are hidden.
  const std::vector<engine::Node*>& getTicks() const { return _ticks; }
  engine::Node* getMeanMarker() const { return _marker; }

 private:
  HitErrorMeter() = default;
  void addZone(float halfWidthMs, engine::Color4B colour);
  void layoutTicks();

  std::deque<hit_record_t> _hits;    // newest first
  std::vector<engine::Node*> _ticks;  // TICK_COUNT nodes, in _hits' order; owned by the tree
  engine::Node* _marker = nullptr;
};
