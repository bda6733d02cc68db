// ConditionRate.h: the clear gauge of a play: every verdict moves it; a play clears at 672 of 1024.
#pragma once

#include <cstdint>

#include "scenes/game/Judge.h"

// One per play, main thread only. Holds only the gauge arithmetic; the play
// field's node for it derives from the scene graph's node and draws nothing itself.
class ConditionRate {
 public:
  static constexpr float MAX_POINT = 1024.0f;
  static constexpr float CLEAR_POINT = 672.0f;  // 65.625 % of the gauge

  // Empties the gauge and scales the steps to the play's judgements, so a play
  // of all perfects earns 2250 points' worth whatever its length. Always true;
  // without judgements the steps are 0 (with a log line) and the play cannot clear.
  bool init(int64_t noteNum);

  void addJudge(JUDGE grade);  // moves the point by the grade's step, kept in 0..MAX_POINT

  float getRate() const { return _point / MAX_POINT; }  // 0..1, what the gauge shows
  bool isClear() const { return _point >= CLEAR_POINT; }
  float getPoint() const { return _point; }

 private:
  float _point = 0.0f;
  float _perfectStep = 0.0f;
  float _greatStep = 0.0f;
  float _goodStep = 0.0f;
  float _missStep = -34.0f;  // a miss costs the same on every chart
};
