// SoundClock.cpp: monotonic or manual time for fades.
#include "sound/SoundClock.h"

#include <atomic>
#include <chrono>

namespace sound {

namespace {
// Serves fade time from steady_clock, or from a hand-set counter while the manual flag is on; both
// values are atomics, so any thread may read them.
std::atomic<bool> gManual{false};
std::atomic<int64_t> gManualNs{0};
}  // namespace

int64_t SoundClock::nowNs() {
  if (gManual.load(std::memory_order_acquire)) return gManualNs.load(std::memory_order_acquire);
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

void SoundClock::setManualNs(int64_t ns) {
  // The time is stored before the flag, so a reader that sees the flag set also sees this time.
  gManualNs.store(ns, std::memory_order_release);
  gManual.store(true, std::memory_order_release);
}

void SoundClock::advanceManualNs(int64_t ns) { gManualNs.fetch_add(ns, std::memory_order_acq_rel); }

void SoundClock::useSystemClock() { gManual.store(false, std::memory_order_release); }

}  // namespace sound
