// PlayedPositionLog.h: where a source's last mixed blocks are heard: for each block, its
// span on the monotonic clock (SoundOutputClock) and the source frames it carried. The
// played position at any recent moment is read from it: it moves linearly through a
// block's span, holds between spans (a pause, a stalled device) and after the last one
// (never beyond what was mixed).
//
// Written on the audio thread once per block that mixes the source; read from any thread
// without a lock: a sequence counter makes a reader that overlapped a write read again.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "sound/SoundOutputClock.h"

namespace sound {

class PlayedPositionLog {
 public:
  static constexpr int CAPACITY = 64;  // blocks kept (512 ms at 48 kHz); older moments read the oldest's start

  // Audio thread: one mixed block of blockFrames, the first heardFrames of which carried
  // the source from startFrame to endFrame (fewer at the end of its buffer). An untimed
  // span makes the log untimed until the next timed one.
  void record(const SoundOutputClock::span_t& span, int blockFrames, int heardFrames, int64_t startFrame,
              int64_t endFrame);

  // Any thread: the source frame (fractional) heard at monotonicNs. False when no block was
  // recorded or the last one was untimed: the caller falls back to the mixed position.
  bool frameAt(int64_t monotonicNs, double* frame) const;

 private:
  struct entry_t {
    std::atomic<int64_t> startNs{0};  // the block's first frame is heard
    std::atomic<int64_t> endNs{0};    // the source's last frame in it is heard
    std::atomic<int64_t> startFrame{0};
    std::atomic<int64_t> endFrame{0};
  };
  bool read(int64_t monotonicNs, double* frame) const;  // one attempt, inside the sequence check

  std::array<entry_t, CAPACITY> _entries;
  std::atomic<uint64_t> _sequence{0};  // odd while a record is written
  std::atomic<int64_t> _count{0};      // timed records written
  std::atomic<bool> _timed{false};     // the last record was timed
};

}  // namespace sound
