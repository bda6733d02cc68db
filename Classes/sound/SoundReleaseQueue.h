// SoundReleaseQueue.h: swept nodes on their way from the audio thread to the thread
// that frees them. A fixed ring with one producer (the pool sweep on the audio
// thread) and one consumer (the main thread): a push moves one pointer and never
// allocates, locks, blocks or frees, so a long buffer is freed outside the block.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

#include "sound/SoundNode.h"

namespace sound {

class SoundReleaseQueue {
 public:
  static constexpr size_t CAPACITY = 256;

  // Producer. Moves the node in, or leaves it untouched and returns false when full.
  bool push(std::shared_ptr<SoundNode>& node);
  // Consumer. Drops every node pushed so far (freeing those nobody else holds); returns how many.
  size_t drain();
  size_t size() const;  // any thread; a snapshot

 private:
  std::array<std::shared_ptr<SoundNode>, CAPACITY> _slots;
  std::atomic<size_t> _head{0};  // next slot to drain; written by the consumer
  std::atomic<size_t> _tail{0};  // next slot to fill; written by the producer
};

}  // namespace sound
