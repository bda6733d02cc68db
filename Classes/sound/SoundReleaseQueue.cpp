// SoundReleaseQueue.cpp: the single-producer, single-consumer ring.
#include "sound/SoundReleaseQueue.h"

#include <utility>

namespace sound {

bool SoundReleaseQueue::push(std::shared_ptr<SoundNode>& node) {
  const size_t tail = _tail.load(std::memory_order_relaxed);
  if (tail - _head.load(std::memory_order_acquire) == CAPACITY) return false;
  _slots[tail % CAPACITY] = std::move(node);  // the slot is empty: nothing is released here
  _tail.store(tail + 1, std::memory_order_release);
  return true;
}

size_t SoundReleaseQueue::drain() {
  const size_t head = _head.load(std::memory_order_relaxed);
  const size_t tail = _tail.load(std::memory_order_acquire);
  for (size_t i = head; i != tail; ++i) {
    std::shared_ptr<SoundNode> node = std::move(_slots[i % CAPACITY]);
    _head.store(i + 1, std::memory_order_release);  // the slot is free before the node is
    node.reset();
  }
  return tail - head;
}

size_t SoundReleaseQueue::size() const {
  const size_t head = _head.load(std::memory_order_acquire);  // first: the tail read after it is never behind
  return _tail.load(std::memory_order_acquire) - head;
}

}  // namespace sound
