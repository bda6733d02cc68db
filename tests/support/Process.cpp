// Process.cpp: posix_spawnp with an argument vector and redirected output.
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

// Both spawn functions go through spawnWith, which lists the redirections that the child carries
// out before it becomes the program. The caller owns the returned pid and has to reap it once:
// runProcess blocks in waitpid, while waitForExit polls through waitUntil and kills a child that
// outlasts its limit.
extern char** environ;

namespace testing_support {

namespace {

// Standard input from /dev/null; standard output to outputFd when it is one, else appended
// to outputPath; standard error appended to errorPath, or with the output when that is empty.
pid_t spawnWith(const std::vector<std::string>& argv, int outputFd, const std::string& outputPath,
                const std::string& errorPath) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must stay unchanged until posix_spawnp has
  // returned.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  if (errorPath.empty()) {
    // File actions run in the order they were added, so descriptor 1 already has its final target
    // when it is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number directly, so anything but 0 means there is no child.
  return rc == 0 ? pid : -1;
}

}  // namespace

pid_t spawnProcess(const std::vector<std::string>& argv, const std::string& outputPath) {
  return spawnWith(argv, -1, outputPath, "");
}

pid_t spawnProcessWithPipe(const std::vector<std::string>& argv, int* outputPipe, const std::string& errorPath) {
  int fds[2];
  if (!outputPipe || pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = spawnWith(argv, fds[1], "", errorPath);
  // The parent drops its write end whether or not the child started: while it stayed open, a
  // reader would never see end of file.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  *outputPipe = fds[0];
  return pid;
}

int runProcess(const std::vector<std::string>& argv, const std::string& outputPath) {
  pid_t pid = spawnProcess(argv, outputPath);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // done is asked before the clock, so a limit of 0 still gets one try. With 50 ms the tries fall
  // at about 0, 20, 40 and 60 ms, and the last may still succeed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int waitForExit(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
    kill(pid, SIGKILL);
    // SIGKILL only ends the child; this wait reaps it, so no zombie is left.
    waitpid(pid, &status, 0);
    return -2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
