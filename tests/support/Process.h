// Process.h: starting helper programs (openssl, nginx, zip) from tests without a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Starts argv[0] (looked up in PATH) with the given arguments; standard output and
// error go to outputPath (appended), standard input is /dev/null. Returns the pid, or -1.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null");

// Runs the program to its end; returns its exit status, or -1 when it could not run
// or was killed by a signal.
int runProcess(const std::vector<std::string>& argv, const std::string& outputPath = "/dev/null");

}  // namespace testing_support
