// GameProcess.h: the game binary run as a child whose standard output the benchmark
// reads through a pipe (to time the moment a line appears), with the child's own
// resource use once it has ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench_support {

class GameProcess {
 public:
  // Starts argv; standard output goes to the pipe, standard error to errorLog.
  GameProcess(const std::vector<std::string>& argv, const std::string& errorLog);
  ~GameProcess();  // kills a child that is still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool isStarted() const { return _pid > 0; }
  // Reads output lines until one equals line; false at the end of the output or after timeoutMs.
  bool waitForLine(const std::string& line, int timeoutMs);
  // Waits for the end; the exit status (-1 killed by a signal). peakRssKiB: the child's maximum resident set.
  int wait(long* peakRssKiB = nullptr);

  const std::string& output() const { return _output; }  // everything read so far

 private:
  pid_t _pid = -1;
  int _pipe = -1;
  std::string _output;
  size_t _scanned = 0;
};

// The regular files directly in dir whose names end in ext (".jpg"), sorted.
std::vector<std::string> filesIn(const std::string& dir, const std::string& ext);

}  // namespace bench_support
