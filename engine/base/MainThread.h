// MainThread.h: which thread is the main thread, and the check that the node
// tree, the director, the scheduler, the touch dispatcher and reference counts
// are used from it alone. Safe from any thread.
//
// The main thread is the one that made the director. The check is compiled
// into Debug and sanitizer builds (KORUMELI_THREAD_CHECKS) and out of release
// builds; a call from another thread prints the function's name and aborts.
#pragma once

#include <thread>

namespace engine {

class MainThread {
 public:
  static void adopt();          // the calling thread becomes the main thread
  static bool isCurrent();      // on the main thread, or no main thread adopted yet
  static bool checksEnabled();  // whether this build checks (KORUMELI_THREAD_CHECKS)

  // Aborts with "THREAD: <function> called off the main thread" unless isCurrent().
  static void check(const char* function) {
    if (!isCurrent()) fail(function);
  }

 private:
  [[noreturn]] static void fail(const char* function);
};

}  // namespace engine

#if KORUMELI_THREAD_CHECKS
#define KORUMELI_CHECK_MAIN_THREAD() ::engine::MainThread::check(__PRETTY_FUNCTION__)
#else
#define KORUMELI_CHECK_MAIN_THREAD() ((void)0)
#endif
