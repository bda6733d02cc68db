// NativeBridgeAndroid.cpp: formats a log line and writes it at debug level.
#include "platform/NativeBridgeAndroid.h"

#include "base/Log.h"
#include "platform/FileUtils.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

const char* const NativeBridgeAndroid::FILE_NAME = "korumeli.log";

namespace {

std::atomic<bool> gFileEnabled{true};
std::mutex gFileMutex;
FILE* gFile = nullptr;
std::string gFilePath;

// Appends to the log of this run, reopening when the writable directory changed
// (tests move it between runs) and retrying while the directory does not exist yet.
// The first open of a path keeps the previous run's file beside it. Without an engine
// context (before it is built, or as it is torn down) the file open so far goes on.
void writeToFile(engine::LogLevel level, const char* tag, const char* line) {
  if (!gFileEnabled.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(gFileMutex);
  const engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files ? files->getWritablePath() + NativeBridgeAndroid::FILE_NAME : gFilePath;
  if (path.empty()) return;
  if (path != gFilePath || !gFile) {
    if (gFile) std::fclose(gFile);
    if (path != gFilePath) std::rename(path.c_str(), (path + ".1").c_str());
    gFilePath = path;
    gFile = std::fopen(path.c_str(), "w");
  }
  if (!gFile) return;
  std::fprintf(gFile, "%c/%s: %s\n", level == engine::LogLevel::Trace ? 'D' : 'W', tag, line);
  std::fflush(gFile);
}

}  // namespace

void NativeBridgeAndroid::vlog(const char* format, va_list args) {
  char line[LINE_BUFFER];
  std::vsnprintf(line, sizeof line, format ? format : "", args);
  engine::trace(TAG, "%s", line);
}

void NativeBridgeAndroid::log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(format, args);
  va_end(args);
}

void NativeBridgeAndroid::startLogFile() { engine::setLogSink(writeToFile); }

void NativeBridgeAndroid::setFileEnabled(bool enabled) { gFileEnabled.store(enabled, std::memory_order_relaxed); }
