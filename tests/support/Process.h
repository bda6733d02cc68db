// Process.h: starting helper programs (openssl, nginx, zip, the game) from tests without a shell.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Starts argv[0] (looked up in PATH) with the given arguments; standard output and
// error go to outputPath (appended), standard input is /dev/null. Returns the pid, or -1.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null");

// Starts argv like spawnProcess, with standard output into a new pipe and standard error
// appended to errorPath ("" sends it into the pipe too). *outputPipe gets the pipe's read end (close-on-exec), which the
// caller reads and closes. Returns the pid, or -1 (nothing left open).
pid_t spawnProcessWithPipe(const std::vector<std::string>& argv, int* outputPipe,
                           const std::string& errorPath = "/dev/null");

// Runs the program to its end; returns its exit status, or -1 when it could not run
// or was killed by a signal.
int runProcess(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null");

// Polls done every 20 ms until it is true (true) or the limit has passed (false).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The exit status of a started process, -1 when a signal killed it; -2 when it had not
// ended within the limit (it is then killed).
int waitForExit(pid_t pid, std::chrono::milliseconds limit);

}  // namespace testing_support
