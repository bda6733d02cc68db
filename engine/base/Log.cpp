#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::atomic<bool> gQuiet{false};
std::mutex gLogMutex;
}  // namespace

void log(const char* tag, const char* format, ...) {
  if (gQuiet.load(std::memory_order_relaxed)) return;
  char line[8192];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(gLogMutex);
  std::fprintf(stderr, "%s: %s\n", tag, line);
}

void setLogQuiet(bool quiet) { gQuiet.store(quiet, std::memory_order_relaxed); }

}  // namespace engine
