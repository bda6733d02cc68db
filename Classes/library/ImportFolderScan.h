// ImportFolderScan.h: the start-up look at "<data dir>/import/", where a player can drop
// .osz archives, chart files and folders of them. A set not seen there before (by its
// path, size and change time) is imported; one already in the library (by its charts'
// digest) is passed over quietly; a set that failed for its input is not tried again
// until it changes. The scan runs on a thread of its own with its own index connection,
// so the launch does not wait for it; what it does goes to the log.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "library/LibraryImporter.h"

namespace library {

class ImportFolderScan {
 public:
  static constexpr const char* FOLDER_NAME = "import";

  ~ImportFolderScan() { stop(); }

  // Main thread. A second start while one runs does nothing. finished, when given, is
  // called on the scan's thread with what it did, after its last set.
  void start(const std::string& dataDir, std::function<void(const import_summary_t&)> finished = nullptr);
  // Asks the scan to stop after the set it is on and waits for it. Main thread.
  void stop();

  // The scan itself on the calling thread. A launch writes nothing for a missing or empty
  // folder (the player makes it): the index is opened only when it holds something.
  // stopFlag, when given, is looked at between sets.
  static import_summary_t scan(const std::string& dataDir, const std::atomic<bool>* stopFlag = nullptr);

 private:
  std::thread _thread;
  std::atomic<bool> _stop{false};
};

}  // namespace library
