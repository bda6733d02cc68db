#include "base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
  static MainThreadQueue instance;
  return instance;
}

void MainThreadQueue::post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(_mutex);
  _queue.push_back(std::move(fn));
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    batch.swap(_queue);
  }
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _queue.size();
}

}  // namespace engine
