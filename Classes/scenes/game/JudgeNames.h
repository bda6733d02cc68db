// JudgeNames.h: the picture name of each verdict in the effect and word layouts.
#pragma once

#include "scenes/game/Judge.h"

class JudgeNames {
 public:
  // "perfect", "great", "good", "miss"; null for JUDGE_NONE and unknown values.
  static const char* nameOf(JUDGE grade) {
    switch (grade) {
      case JUDGE_PERFECT: return "perfect";
      case JUDGE_GREAT: return "great";
      case JUDGE_GOOD: return "good";
      case JUDGE_MISS: return "miss";
      default: return nullptr;
    }
  }
};
