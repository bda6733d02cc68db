// UrlOpener.h: opens a web address in the desktop's browser through xdg-open.
// Main thread. Only http and https addresses go out; the command is an argument
// vector started with posix_spawnp, never a shell line.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  // Starts a program; returns whether it started. Replaceable so tests launch no browser.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

  // True for "http://" or "https://" (any case) followed by something, with no spaces,
  // control characters or DEL anywhere, and at most 8192 bytes.
  static bool isOpenableUrl(const std::string& url);

  // The argument vector for url: {"xdg-open", url}.
  static std::vector<std::string> buildCommand(const std::string& url);

  // Refuses (false, with a log line) what isOpenableUrl refuses; otherwise starts
  // xdg-open without waiting for it. True when it started, not when a browser opened.
  static bool openUrl(const std::string& url);

  // Null restores the real spawner (spawnDetached).
  static void setSpawner(Spawner spawner);

  // posix_spawnp with stdin on /dev/null; a detached thread reaps the child, so it never
  // stays a zombie and nobody waits for it. Returns the child's pid, or -1.
  static pid_t spawnDetached(const std::vector<std::string>& argv);
};

}  // namespace engine
