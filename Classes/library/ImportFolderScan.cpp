// ImportFolderScan.cpp: stamps first, then the importer for what is new.
#include "library/ImportFolderScan.h"

#include <filesystem>

#include "base/Log.h"
#include "library/EntryPath.h"
#include "library/LibraryIndex.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// Imports what is new in the data directory's import folder on a thread of its own. start launches
// scan there; stop raises _stop and waits for the thread. scan lists the sources, passes over
// those whose stamp the index has, and hands the others one by one to a single importer, adding up
// the results. start and stop use _thread without a lock, so they must not be called at the same
// time.
const char* const TAG = "LIBRARY";

class LoggingListener : public ImportListener {
 public:
  void imported(int32_t musicId, int difficulty, const std::string& chartName, bool already) override {
    if (!already) engine::log(TAG, "import folder: music %d difficulty %d: %s", musicId, difficulty, chartName.c_str());
  }
  void skipped(const std::string& file, const std::string& reason) override {
    engine::log(TAG, "import folder: skipped %s: %s", file.c_str(), reason.c_str());
  }
};

}  // namespace

void ImportFolderScan::start(const std::string& dataDir, std::function<void(const import_summary_t&)> finished) {
  // A thread stays joinable after its work has ended, so a second start does nothing until stop
  // has joined the first.
  if (_thread.joinable()) return;
  _stop = false;
  // The thread uses this object's _stop, so the object must live until stop returns. dataDir is
  // copied. finished runs on the new thread, also after an early stop, and must not call stop,
  // because a thread cannot join itself.
  _thread = std::thread([this, dataDir, finished = std::move(finished)] {
    const import_summary_t summary = scan(dataDir, &_stop);
    if (finished) finished(summary);
  });
}

void ImportFolderScan::stop() {
  if (!_thread.joinable()) return;
  // Set before join, which would otherwise wait for all the remaining sets.
  _stop = true;
  _thread.join();
}

import_summary_t ImportFolderScan::scan(const std::string& dataDir, const std::atomic<bool>* stopFlag) {
  import_summary_t total;
  const fs::path folder = fs::path(dataDir) / FOLDER_NAME;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return total;
  std::vector<refused_path_t> refused;  // an empty folder: nothing to say
  const std::vector<import_source_t> sources = ImportSources::find({folder.string()}, &refused);
  if (sources.empty()) return total;
  LibraryIndex index;
  if (!index.open(dataDir)) return total;
  LoggingListener listener;
  LibraryImporter importer(&index, {}, &listener);  // one set at a time: a play may be running
  for (const import_source_t& source : sources) {
    // Looked at between sets only, so a set already begun is completed first. A null flag means
    // the scan cannot be stopped.
    if (stopFlag && *stopFlag) break;
    // The path is relative to the import folder and uses '/', so moving the data directory leaves
    // it unchanged.
    const LibraryIndex::source_stamp_t stamp{fs::relative(source.path, folder, ec).generic_string(), source.size,
                                             source.modifiedNs};
    if (index.hasSourceStamp(stamp)) continue;
    const import_summary_t one = importer.importSource(source);
    // A set that failed for want of room is tried again at the next start.
    if (!one.retryable) index.recordSourceStamp(stamp);
    // Sets to be retried count in the total too.
    total.add(one);
  }
  if (total.importedCharts > 0) {
    engine::log(TAG, "import folder: %d charts imported", total.importedCharts);
  }
  return total;
}

}  // namespace library
