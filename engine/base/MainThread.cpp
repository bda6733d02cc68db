// MainThread.cpp: the adopted main thread and the failing check.
#include "base/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::atomic<std::thread::id> gMainThread{};  // default id: none adopted yet
}  // namespace

void MainThread::adopt() { gMainThread.store(std::this_thread::get_id(), std::memory_order_release); }

bool MainThread::isCurrent() {
  const std::thread::id main = gMainThread.load(std::memory_order_acquire);
  return main == std::thread::id() || main == std::this_thread::get_id();
}

bool MainThread::checksEnabled() {
#if KORUMELI_THREAD_CHECKS
  return true;
#else
  return false;
#endif
}

void MainThread::fail(const char* function) {
  // Straight to stderr: the log may be silenced, and this is the last line.
  std::fprintf(stderr, "THREAD: %s called off the main thread\n", function);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
