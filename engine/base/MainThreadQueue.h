// MainThreadQueue.h: work handed to the main thread from any other thread.
// The frame loop drains it once at the start of each frame, before updates;
// functions run in the order they were posted. The Scheduler's
// performFunctionInMainThread, HTTP completions and loader hand-offs all come here.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  static MainThreadQueue& getInstance();

  // Safe from any thread. The function runs on the main thread at the next drain.
  void post(std::function<void()> fn);

  // Main thread only. Runs everything posted before the call; functions posted
  // while draining wait for the next drain, so a function that reposts itself
  // cannot starve the frame. Returns how many ran.
  size_t drain();

  // Safe from any thread. Number of functions waiting.
  size_t pending() const;

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _queue;
};

}  // namespace engine
