// Judge.cpp: timing windows, lane tests and the road scale table.
#include "scenes/game/Judge.h"

#include <algorithm>
#include <cmath>

namespace {

// Lane scale at the judge line for each road tilt (-65 deg .. -15 deg in 5 deg
// steps): the lane spread in perspective, n / 1040.
constexpr float kDegreeRates[Judge::ROAD_DEGREE_COUNT] = {
    790.0f / 1040.0f, 796.0f / 1040.0f, 800.0f / 1040.0f, 816.0f / 1040.0f,
    830.0f / 1040.0f, 840.0f / 1040.0f, 850.0f / 1040.0f, 864.0f / 1040.0f,
    880.0f / 1040.0f, 896.0f / 1040.0f, 910.0f / 1040.0f,
};

constexpr float kRoadCentreX = 480.0f;
constexpr float kLaneWidth = 128.0f;
constexpr float kFirstLaneX = 96.0f;
// Half-width of a lane's hit area; deliberately unscaled so tilted roads stay easy to hit.
constexpr float kHitHalfWidth = kLaneWidth * 1.2f;

// Lane centre on the road, before the perspective scale.
float keyToX(int key) { return kLaneWidth * static_cast<float>(key) + kFirstLaneX; }

}  // namespace

float Judge::_degreeRate = 0.768f;

float Judge::degreeRateOf(int roadDegree) {
  return kDegreeRates[std::clamp(roadDegree, 0, ROAD_DEGREE_COUNT - 1)];
}

JUDGE Judge::hitTestTime(int64_t a, int64_t b, bool light) {
  // Differences in double first: exact for any real play time, and no overflow.
  const float ahead = static_cast<float>(static_cast<double>(b) - static_cast<double>(a));
  const float d = std::fabs(ahead);
  if (light) {
    if (d < JUDGE_RANGE_PERFECT_LIGHT) return JUDGE_PERFECT;
    if (d < JUDGE_RANGE_GREAT_LIGHT) return JUDGE_GREAT;
    if (d < JUDGE_RANGE_GOOD_LIGHT) return JUDGE_GOOD;
    return ahead >= JUDGE_RANGE_NOT_YET_LIGHT ? JUDGE_NONE : JUDGE_MISS;
  }
  if (d < JUDGE_RANGE_PERFECT) return JUDGE_PERFECT;
  if (d < JUDGE_RANGE_GREAT) return JUDGE_GREAT;
  if (d < JUDGE_RANGE_GOOD) return JUDGE_GOOD;
  if (d < JUDGE_RANGE_MISS) return JUDGE_MISS;
  return ahead >= JUDGE_RANGE_NOT_YET ? JUDGE_NONE : JUDGE_MISS;
}

float Judge::laneX(int key) {
  return kRoadCentreX + (keyToX(key) - kRoadCentreX) * _degreeRate;
}

bool Judge::hitTestPos(float x, int key) { return std::fabs(x - laneX(key)) < kHitHalfWidth; }

int Judge::posToKey(float x) {
  int best = 0;
  float bestDistance = 9999.0f;
  for (int key = 0; key < LANE_COUNT; ++key) {
    const float distance = std::fabs(laneX(key) - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = key;
    }
  }
  return best;
}
