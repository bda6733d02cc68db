// MonotonicClock.h: the clock input is stamped on: nanoseconds of std::chrono::steady_clock
// since its epoch, the same count the sound engine's clock reads, so a stamp taken here
// can be placed on the music's timeline there. Never steps backwards. Safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

inline int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whole ms from stampNs to nowNs, rounded; a stamp after now is 0 ms old.
inline int64_t msSince(int64_t stampNs, int64_t nowNs) {
  return nowNs > stampNs ? (nowNs - stampNs + 500'000) / 1'000'000 : 0;
}

}  // namespace engine
