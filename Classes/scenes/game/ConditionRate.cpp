// ConditionRate.cpp: clear gauge steps and clamping.
#include "scenes/game/ConditionRate.h"

#include <algorithm>

#include "base/Log.h"

namespace {
// Scales the gauge steps to the number of notes and adds one step per verdict; init must run
// before the first addJudge, or only misses would count.
constexpr float kFullPlayPoints = 2250.0f;  // what a play of all perfects adds up to
}

bool ConditionRate::init(int64_t noteNum) {
  _point = 0.0f;
  if (noteNum <= 0) {
    engine::log("GAUGE", "assertion: a play without notes (%lld); the gauge stays empty",
                static_cast<long long>(noteNum));
    _perfectStep = _greatStep = _goodStep = 0.0f;
    return true;
  }
  // With 500 notes a perfect gives 4.5, a great 2.25 and a good 1.125, so 150 perfects in a row
  // reach the clear point.
  _perfectStep = kFullPlayPoints / static_cast<float>(noteNum);
  _greatStep = _perfectStep * 0.5f;
  _goodStep = _perfectStep * 0.25f;
  return true;
}

void ConditionRate::addJudge(JUDGE grade) {
  float delta = 0.0f;
  switch (grade) {
    case JUDGE_PERFECT: delta = _perfectStep; break;
    case JUDGE_GREAT: delta = _greatStep; break;
    case JUDGE_GOOD: delta = _goodStep; break;
    case JUDGE_MISS: delta = _missStep; break;
    case JUDGE_NONE: break;
  }
  // Points beyond the top are lost: a miss on a full gauge leaves 990.
  _point = std::clamp(_point + delta, 0.0f, MAX_POINT);
}
