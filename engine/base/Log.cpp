// Log.cpp: formats a line once and hands it to standard error and the sink.
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Routes each line to standard error, the sink or both. Both log functions pass their arguments to
// write, which reads the atomic settings without locking, so they may change while other threads
// log.
std::atomic<bool> gQuiet{false};
std::atomic<bool> gVerbose{false};
std::atomic<LogSink> gSink{nullptr};
std::mutex gLogMutex;

void write(LogLevel level, const char* tag, const char* format, va_list args) {
  const bool toTerminal =
      !gQuiet.load(std::memory_order_relaxed) && (level == LogLevel::Warning || gVerbose.load(std::memory_order_relaxed));
  // Read once, so the test and the call below use the same sink even if another thread clears it
  // between them.
  const LogSink sink = gSink.load(std::memory_order_acquire);
  // Skips the formatting cost when nobody would receive the line.
  if (!toTerminal && !sink) return;
  char line[8192];
  std::vsnprintf(line, sizeof line, format, args);
  if (sink) sink(level, tag, line);
  if (!toTerminal) return;
  // Taken only after the sink has returned, so a slow sink does not hold up other threads'
  // terminal output.
  std::lock_guard<std::mutex> lock(gLogMutex);
  std::fprintf(stderr, "%s: %s\n", tag, line);
}
}  // namespace

void log(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(LogLevel::Warning, tag, format, args);
  va_end(args);
}

void trace(const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(LogLevel::Trace, tag, format, args);
  va_end(args);
}

void setLogVerbose(bool verbose) { gVerbose.store(verbose, std::memory_order_relaxed); }

void setLogQuiet(bool quiet) { gQuiet.store(quiet, std::memory_order_relaxed); }

void setLogSink(LogSink sink) { gSink.store(sink, std::memory_order_release); }

}  // namespace engine
