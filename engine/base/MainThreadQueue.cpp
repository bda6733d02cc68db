// MainThreadQueue.cpp: the posted functions, their drain, and the count of outside work.
#include "base/MainThreadQueue.h"

#include <cassert>
#include <chrono>

namespace engine {

namespace {
MainThreadQueue* gInstance = nullptr;
}  // namespace

MainThreadQueue& MainThreadQueue::getInstance() {
  assert(gInstance && "no engine context: build one before using the engine");
  return *gInstance;
}

void MainThreadQueue::setInstance(MainThreadQueue* queue) { gInstance = queue; }

void MainThreadQueue::post(std::function<void()> fn) {
  // Notified under the lock: once the main thread has taken the function, the queue
  // may go (a context torn down), and a poster must no longer touch it.
  std::lock_guard<std::mutex> lock(_mutex);
  _queue.push_back(std::move(fn));
  if (std::this_thread::get_id() != _mainThread) ++_postedByOthers;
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

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _queue.size();
}

size_t MainThreadQueue::discard() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    dropped.swap(_queue);
  }
  // Destroyed unlocked: what they carry (outside work marks) takes the lock itself.
  const size_t count = dropped.size();
  dropped.clear();
  return count;
}

MainThreadQueue::OutsideWork::OutsideWork(MainThreadQueue& queue) : _queue(queue) {
  std::lock_guard<std::mutex> lock(_queue._mutex);
  ++_queue._outside;
}

MainThreadQueue::OutsideWork::~OutsideWork() {
  std::lock_guard<std::mutex> lock(_queue._mutex);  // notified under it, as post does
  --_queue._outside;
  _queue._posted.notify_all();
}

bool MainThreadQueue::waitForOutsideWork(double maxSeconds) {
  std::unique_lock<std::mutex> lock(_mutex);
  return _posted.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                          [this] { return _outside == 0 || _postedByOthers > 0; });
}

}  // namespace engine
