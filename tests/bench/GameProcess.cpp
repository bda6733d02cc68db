// GameProcess.cpp: the child on a pipe (the test support starts it), poll with a deadline, wait4.
#include "GameProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "support/Process.h"

namespace bench_support {

// Runs a child with its output on a pipe and collects all that is read in _output, where _scanned
// marks the first line not yet compared. Waiting for a line and waiting for the end both append
// there. Once the child is reaped _pid is -1, which later calls and the destructor check.
GameProcess::GameProcess(const std::vector<std::string>& argv, const std::string& errorLog) {
  _pid = testing_support::spawnProcessWithPipe(argv, &_pipe, errorLog);
}

GameProcess::~GameProcess() {
  if (_pid > 0) {
    // The kill comes first because wait() reads to the end of the output, which a running child
    // may never reach.
    kill(_pid, SIGKILL);
    wait();
  }
  if (_pipe >= 0) close(_pipe);
}

bool GameProcess::waitForLine(const std::string& line, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (_pipe >= 0) {
    // Whole lines only: the last one may still be growing.
    for (size_t end; (end = _output.find('\n', _scanned)) != std::string::npos; _scanned = end + 1) {
      if (_output.compare(_scanned, end - _scanned, line) == 0) {
        // Returning skips the loop's own step, so the matched line is passed here; the next call
        // starts after it.
        _scanned = end + 1;
        return true;
      }
    }
    // Worked out anew on each pass, so partial reads and interrupted calls don't extend the
    // deadline. Under 1 ms left rounds to 0 and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{_pipe, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(_pipe, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the child closed its output
    _output.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

int GameProcess::wait(long* peakRssKiB) {
  if (_pid <= 0) return -1;
  // Drain the pipe so a child still printing never blocks on it.
  if (_pipe >= 0) {
    char buffer[4096];
    while (true) {
      const ssize_t n = read(_pipe, buffer, sizeof buffer);
      if (n > 0) {
        _output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child alone, not a maximum over every child reaped so far.
  while (wait4(_pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      _pid = -1;
      return -1;
    }
  }
  // Forgetting the pid keeps the destructor from signalling a number the system may have reused.
  _pid = -1;
  if (peakRssKiB) *peakRssKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> filesIn(const std::string& dir, const std::string& ext) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code, a folder that can't be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ext) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace bench_support
