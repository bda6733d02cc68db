// MainThreadQueue.cpp: the posted functions, their drain, and the outside-work count.
#include "base/MainThreadQueue.h"

#include <chrono>

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
  static MainThreadQueue instance;
  return instance;
}

void MainThreadQueue::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(std::move(fn));
    if (std::this_thread::get_id() != _mainThread) ++_postedByOthers;
  }
  _posted.notify_all();
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _mainThread = std::this_thread::get_id();
    batch.swap(_queue);
    _postedByOthers = 0;
  }
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t MainThreadQueue::discard() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    dropped.swap(_queue);
  }
  return dropped.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _queue.size();
}

MainThreadQueue::OutsideWork::OutsideWork() {
  MainThreadQueue& queue = getInstance();
  std::lock_guard<std::mutex> lock(queue._mutex);
  ++queue._outside;
}

MainThreadQueue::OutsideWork::~OutsideWork() {
  MainThreadQueue& queue = getInstance();
  {
    std::lock_guard<std::mutex> lock(queue._mutex);
    --queue._outside;
  }
  queue._posted.notify_all();
}

bool MainThreadQueue::waitForOutsideWork(double maxSeconds) {
  std::unique_lock<std::mutex> lock(_mutex);
  return _posted.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                          [this] { return _outside == 0 || _postedByOthers > 0; });
}

}  // namespace engine
