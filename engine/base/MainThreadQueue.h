// MainThreadQueue.h: work handed to the main thread from any other thread.
// The frame loop drains it once at the start of each frame, before updates;
// functions run in the order they were posted. The Scheduler's
// performFunctionInMainThread, HTTP completions and loader hand-offs all come here.
// The engine context owns the queue; getInstance() reaches it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Safe from any thread while the engine context stands (it is built before any other
  // thread starts and torn down after they are joined). There must be a context.
  static MainThreadQueue& getInstance();

  // Safe from any thread. The function runs on the main thread at the next drain.
  void post(std::function<void()> fn);

  // Main thread only. Runs everything posted before the call; functions posted
  // while draining wait for the next drain, so a function that reposts itself
  // cannot starve the frame. Returns how many ran.
  size_t drain();

  // Safe from any thread. Number of functions waiting.
  size_t pending() const;

  // Main thread only. Drops every function waiting without running it (shutdown, the
  // engine context's teardown): what they hold is let go here, on the main thread, while
  // the services it may touch still exist, rather than in the static destructors.
  // Returns how many were dropped.
  size_t discard();

  // Work on another thread whose result the main thread will be handed (a download,
  // a loader). Alive from the start of the work until the posted function that
  // carries it has run; a virtual clock does not move on while any is alive, so a
  // headless run sees the same frames however fast the machine is.
  class OutsideWork {
   public:
    explicit OutsideWork(MainThreadQueue& queue);
    ~OutsideWork();
    OutsideWork(const OutsideWork&) = delete;
    OutsideWork& operator=(const OutsideWork&) = delete;

   private:
    MainThreadQueue& _queue;  // the queue it counts in (a later context has its own)
  };
  static std::shared_ptr<OutsideWork> beginOutsideWork() { return std::make_shared<OutsideWork>(getInstance()); }

  // Main thread only. Blocks while outside work is alive and no other thread has
  // posted since the last drain, at most maxSeconds. (Functions the main thread posts
  // for itself, such as per-frame work, do not end the wait.) False when it gave up.
  bool waitForOutsideWork(double maxSeconds);

 private:
  friend class EngineContext;  // installs its own queue as the one getInstance() returns
  static void setInstance(MainThreadQueue* queue);

  mutable std::mutex _mutex;
  std::condition_variable _posted;
  std::vector<std::function<void()>> _queue;
  int _outside = 0;
  int _postedByOthers = 0;  // since the last drain
  std::thread::id _mainThread;  // the thread that drains
};

}  // namespace engine
