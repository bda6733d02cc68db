// BackgroundImport.h: paths imported while the game runs (files dropped onto the window), on
// a thread of its own with its own index connection, one set at a time, so a play going on
// meanwhile keeps its cores. Batches added while one runs wait for it. What the player is
// told is gathered as it goes: charts imported or found there already, and what was skipped
// and why. Progress and the end of each batch are posted to the main thread.
//
// The object is the main thread's. Destroying it stops after the set under way and waits for
// it; what it has not posted by then is never called.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace library {

struct import_report_t {
  int importedCharts = 0;
  int alreadyCharts = 0;               // playable charts the library had already
  std::vector<std::string> skipped;    // the reason of each chart, entry or path that did not import
  std::string failure;                 // why nothing imported, when nothing did
};

class BackgroundImport {
 public:
  using Progress = std::function<void(size_t done, size_t total)>;  // sets of the batch
  using Finished = std::function<void(const import_report_t& report)>;

  // Both run on the main thread; either may be empty.
  BackgroundImport(Progress progress, Finished finished);
  ~BackgroundImport();
  BackgroundImport(const BackgroundImport&) = delete;
  BackgroundImport& operator=(const BackgroundImport&) = delete;

  // Main thread. Imports the paths into the library of dataDir after the batches before.
  void add(const std::string& dataDir, std::vector<std::string> paths);
  // Main thread. A batch is waiting or running (until its end has been posted).
  bool isBusy() const { return _busy.load() > 0; }

 private:
  struct batch_t {
    std::string dataDir;
    std::vector<std::string> paths;
  };
  void run();
  void importBatch(const batch_t& batch);

  Progress _progress;
  Finished _finished;
  std::shared_ptr<bool> _alive;  // main thread: false once this object is gone
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<batch_t> _batches;
  std::atomic<int> _busy{0};
  std::atomic<bool> _stop{false};
};

}  // namespace library
