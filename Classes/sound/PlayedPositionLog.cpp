// PlayedPositionLog.cpp: the ring of heard spans and its lock-free reads.
#include "sound/PlayedPositionLog.h"

#include <algorithm>

namespace sound {

void PlayedPositionLog::record(const SoundOutputClock::span_t& span, int blockFrames, int heardFrames,
                               int64_t startFrame, int64_t endFrame) {
  // Relaxed is enough here: only the audio thread writes the counter, so it reads back its own
  // last value.
  const uint64_t sequence = _sequence.load(std::memory_order_relaxed);
  _sequence.store(sequence + 1, std::memory_order_relaxed);
  // Keeps the entry stores below from being seen before the odd sequence; without it a reader
  // could take half-written values and still find its counter unchanged.
  std::atomic_thread_fence(std::memory_order_release);
  if (span.timed) {
    const int64_t count = _count.load(std::memory_order_relaxed);
    // Once the ring is full this slot holds the oldest block: record 64 overwrites slot 0.
    entry_t& entry = _entries[static_cast<size_t>(count % CAPACITY)];
    const int64_t lengthNs = span.endNs - span.startNs;
    // Shortens the span to the part that carried the source: 128 heard frames of a 512-frame block
    // lasting 8,000,000 ns give 2,000,000 ns. Multiplying before dividing keeps the precision.
    const int64_t heardNs = blockFrames > 0 ? lengthNs * std::clamp(heardFrames, 0, blockFrames) / blockFrames : 0;
    entry.startNs.store(span.startNs, std::memory_order_relaxed);
    entry.endNs.store(span.startNs + heardNs, std::memory_order_relaxed);
    entry.startFrame.store(startFrame, std::memory_order_relaxed);
    entry.endFrame.store(endFrame, std::memory_order_relaxed);
    _count.store(count + 1, std::memory_order_relaxed);
  }
  _timed.store(span.timed, std::memory_order_relaxed);
  // Even again. The release order makes all the stores above visible to a reader that loads this
  // value with acquire.
  _sequence.store(sequence + 2, std::memory_order_release);
}

// Retries until the sequence is even and the same on both sides of the read. The result goes to a
// local first, so the caller's frame is written only from a consistent read and stays untouched on
// false.
bool PlayedPositionLog::frameAt(int64_t monotonicNs, double* frame) const {
  for (;;) {
    const uint64_t before = _sequence.load(std::memory_order_acquire);
    if (before & 1) continue;  // a record is being written: it takes nanoseconds
    double value = 0;
    const bool found = read(monotonicNs, &value);
    // Stops the loads in read from moving past the second look at the sequence, which would let an
    // overlapping write go unnoticed.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (_sequence.load(std::memory_order_relaxed) != before) continue;
    if (found) *frame = value;
    return found;
  }
}

bool PlayedPositionLog::read(int64_t monotonicNs, double* frame) const {
  const int64_t count = _count.load(std::memory_order_relaxed);
  if (!_timed.load(std::memory_order_relaxed) || count == 0) return false;
  // With 100 records and 64 slots, records 36 to 99 are still held.
  const int64_t oldest = std::max<int64_t>(0, count - CAPACITY);
  // The newest block whose span began by then; newer ones are not heard yet.
  for (int64_t i = count - 1; i >= oldest; --i) {
    const entry_t& entry = _entries[static_cast<size_t>(i % CAPACITY)];
    const int64_t startNs = entry.startNs.load(std::memory_order_relaxed);
    if (startNs > monotonicNs) continue;
    const int64_t endNs = entry.endNs.load(std::memory_order_relaxed);
    const auto startFrame = static_cast<double>(entry.startFrame.load(std::memory_order_relaxed));
    const auto endFrame = static_cast<double>(entry.endFrame.load(std::memory_order_relaxed));
    // Past the span the position holds at endFrame. This also catches a span of zero length, so
    // the division below never has a zero divisor.
    if (monotonicNs >= endNs) {
      *frame = endFrame;
    } else {
      *frame = startFrame + (endFrame - startFrame) * static_cast<double>(monotonicNs - startNs) /
                                static_cast<double>(endNs - startNs);
    }
    return true;
  }
  *frame = static_cast<double>(_entries[static_cast<size_t>(oldest % CAPACITY)].startFrame.load(std::memory_order_relaxed));
  return true;
}

}  // namespace sound
