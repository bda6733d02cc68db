// UrlOpener.h: opens a web address in the desktop's browser through xdg-open.
// Main thread. Only http and https addresses go out; the command is an argument
// vector started with posix_spawnp, never a shell line. An address that could
// not be opened is reported to the failure listener, so the player can be told.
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
  // Called on the main thread with an address that could not be opened.
  using FailureListener = std::function<void(const std::string& url)>;
  // Called on the reaper thread with the child's wait status.
  using Reaped = std::function<void(int waitStatus)>;

  // True for "http://" or "https://" (any case) followed by something, with no spaces,
  // control characters or DEL anywhere, and at most 8192 bytes.
  static bool isOpenableUrl(const std::string& url);

  // The argument vector for url: {"xdg-open", url}.
  static std::vector<std::string> buildCommand(const std::string& url);

  // Refuses (false, with a log line) what isOpenableUrl refuses; otherwise starts
  // xdg-open without waiting for it. True when it started, not when a browser opened.
  // A refusal, a start that failed and an xdg-open that ends with a non-zero status
  // (no browser, or the browser failed) reach the failure listener at a later drain
  // of the main-thread queue.
  static bool openUrl(const std::string& url);

  // Null restores the real spawner (spawnDetached). Addresses a replaced spawner
  // started count as opened.
  static void setSpawner(Spawner spawner);

  // Main thread. Null stops the reports; clear it before the engine context goes, since
  // a reaper thread may still report a browser that ends long after the address went out.
  static void setFailureListener(FailureListener listener);

  // posix_spawnp with stdin on /dev/null; a detached thread reaps the child, so it never
  // stays a zombie and nobody waits for it, then calls reaped (when set) with its wait
  // status. Returns the child's pid, or -1.
  static pid_t spawnDetached(const std::vector<std::string>& argv, Reaped reaped = nullptr);
};

}  // namespace engine
