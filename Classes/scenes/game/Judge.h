// Judge.h: verdicts on chart events: timing windows, lane tests and the road scale.
#pragma once

#include <cstdint>

// Verdict on one event. Lower is better; verdicts are compared numerically.
enum JUDGE : int32_t {
  JUDGE_NONE = 0,  // not judged yet; from hitTestTime: no verdict now
  JUDGE_PERFECT = 1,
  JUDGE_GREAT = 2,
  JUDGE_GOOD = 3,
  JUDGE_MISS = 4,
};

// The static tests need no play state: the object manager's nearest-note search
// uses them too. The per-frame judging of touches belongs here as well.
class Judge {
 public:
  // Timing windows in ms. The normal set judges taps; the light set judges
  // long-note releases, loose notes and notes passing unplayed.
  static constexpr int32_t JUDGE_RANGE_PERFECT = 42;
  static constexpr int32_t JUDGE_RANGE_GREAT = 85;
  static constexpr int32_t JUDGE_RANGE_GOOD = 128;
  static constexpr int32_t JUDGE_RANGE_MISS = 170;
  static constexpr int32_t JUDGE_RANGE_NOT_YET = 150;
  static constexpr int32_t JUDGE_RANGE_PERFECT_LIGHT = 84;
  static constexpr int32_t JUDGE_RANGE_GREAT_LIGHT = 120;
  static constexpr int32_t JUDGE_RANGE_GOOD_LIGHT = 160;
  static constexpr int32_t JUDGE_RANGE_NOT_YET_LIGHT = 160;

  static constexpr int LANE_COUNT = 7;
  static constexpr int ROAD_DEGREE_COUNT = 11;  // entries of the road tilt setting, 0..10

  // Horizontal scale of the lanes at the judge line for the current road tilt.
  // Read by the lane tests; written when a judge is built for a play.
  static float _degreeRate;

  // Scale for a road tilt setting; a stored value outside 0..10 is clamped.
  static float degreeRateOf(int roadDegree);

  // Verdict for a time difference; a and b are ms, callers pass (touch or
  // current time, event time). An event far ahead gets JUDGE_NONE, one far behind a miss.
  static JUDGE hitTestTime(int64_t a, int64_t b, bool light);

  // Whether a touch at design x (960 wide) may hit lane `key`.
  static bool hitTestPos(float x, int key);
  template <class Pos>
    requires requires(const Pos& p) { static_cast<float>(p.x); }
  static bool hitTestPos(const Pos& pos, int key) {
    return hitTestPos(static_cast<float>(pos.x), key);
  }

  // The lane 0..6 whose centre at the judge line is nearest; ties go to the lower lane.
  static int posToKey(float x);
  template <class Pos>
    requires requires(const Pos& p) { static_cast<float>(p.x); }
  static int posToKey(const Pos& pos) {
    return posToKey(static_cast<float>(pos.x));
  }

  // Centre of lane `key` at the judge line in design x, after the road's scale.
  static float laneX(int key);
};
