// HitRecord.h: one tap's verdict as the judge gave it, with how far off the tap was.
#pragma once

#include <cstdint>

enum JUDGE : int32_t;  // Judge.h

struct hit_record_t {
  JUDGE judge;      // JUDGE_PERFECT .. JUDGE_MISS
  int32_t errorMs;  // touch time minus note time, ms: negative early, positive late
};
