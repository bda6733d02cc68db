// SoundClock.h: the monotonic clock that times fades and stamps the device's blocks.
// It keeps running while the device is paused, so a fade that spans a pause
// jumps when sound resumes; it never steps backwards like the wall clock can.
// Its scale is std::chrono::steady_clock's time since epoch in ns, so a stamp taken
// with steady_clock anywhere (input events) converts to play time without it.
// Tests switch it to a manual time they advance themselves.
#pragma once

#include <cstdint>

namespace sound {

class SoundClock {
 public:
  // Nanoseconds on the monotonic clock, or the manual time when it is on.
  // Safe from any thread.
  static int64_t nowNs();

  // Tests: freeze the clock at ns and move it only through setManualNs / advanceManualNs.
  static void setManualNs(int64_t ns);
  static void advanceManualNs(int64_t ns);
  static void useSystemClock();  // back to the monotonic clock
};

}  // namespace sound
