// UrlOpener.cpp: address checks, then xdg-open through posix_spawnp and a reaper thread.
#include "platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/Log.h"
#include "base/MainThreadQueue.h"

extern char** environ;

namespace engine {

namespace {

const char* const TAG = "URL";
constexpr size_t MAX_URL_BYTES = 8192;

std::mutex gSpawnerMutex;
UrlOpener::Spawner gSpawner;
// Taken by reaper threads too: while it is held with a listener set, the engine context
// (and its main-thread queue) stands, because the listener is cleared before it goes.
std::mutex gListenerMutex;
UrlOpener::FailureListener gListener;

bool hasPrefix(const std::string& url, const char* prefix) {
  size_t n = std::strlen(prefix);
  return url.size() > n && strncasecmp(url.c_str(), prefix, n) == 0;
}

// Any thread: the listener hears of url at the next drain of the main-thread queue.
void reportFailure(const std::string& url) {
  std::lock_guard<std::mutex> lock(gListenerMutex);
  if (!gListener) return;
  MainThreadQueue::getInstance().post([url] {
    UrlOpener::FailureListener listener;
    {
      std::lock_guard<std::mutex> held(gListenerMutex);
      listener = gListener;
    }
    if (listener) listener(url);
  });
}

}  // namespace

bool UrlOpener::isOpenableUrl(const std::string& url) {
  if (url.size() > MAX_URL_BYTES) return false;
  if (!hasPrefix(url, "http://") && !hasPrefix(url, "https://")) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::vector<std::string> UrlOpener::buildCommand(const std::string& url) { return {"xdg-open", url}; }

bool UrlOpener::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    // The address itself may be the problem, so it is not echoed.
    log(TAG, "refused to open an address that is not plain http or https (%zu bytes)", url.size());
    reportFailure(url);
    return false;
  }
  Spawner spawner;
  {
    std::lock_guard<std::mutex> lock(gSpawnerMutex);
    spawner = gSpawner;
  }
  std::vector<std::string> argv = buildCommand(url);
  // xdg-open exits 0 once a browser has the address, 3 when it finds none, 4 when it failed.
  auto reaped = [url](int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    log(TAG, "xdg-open did not open the address (%s %d)", WIFEXITED(status) ? "exit status" : "signal",
        WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    reportFailure(url);
  };
  bool started = spawner ? spawner(argv) : spawnDetached(argv, reaped) > 0;
  if (!started) {
    log(TAG, "cannot start %s", argv[0].c_str());
    reportFailure(url);
  }
  return started;
}

void UrlOpener::setFailureListener(FailureListener listener) {
  std::lock_guard<std::mutex> lock(gListenerMutex);
  gListener = std::move(listener);
}

void UrlOpener::setSpawner(Spawner spawner) {
  std::lock_guard<std::mutex> lock(gSpawnerMutex);
  gSpawner = std::move(spawner);
}

pid_t UrlOpener::spawnDetached(const std::vector<std::string>& argv, Reaped reaped) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log(TAG, "posix_spawnp %s: %s", args[0], std::strerror(rc));
    return -1;
  }
  std::thread([pid, reaped = std::move(reaped)] {
    int status = 0;
    pid_t waited = -1;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == pid && reaped) reaped(status);
  }).detach();
  return pid;
}

}  // namespace engine
