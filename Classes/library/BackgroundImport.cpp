// BackgroundImport.cpp: the import thread, its batches and what it tells the main thread.
#include "library/BackgroundImport.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "library/EntryPath.h"
#include "library/ImportSources.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"

namespace library {

namespace {

const char* const TAG = "LIBRARY";

// Called on the import thread while importSource runs. It fills the report without a lock, which
// works because the main thread sees the report only through the work posted after the last
// source.
class ReportingListener : public ImportListener {
 public:
  explicit ReportingListener(import_report_t* report) : _report(report) {}
  void imported(int32_t musicId, int difficulty, const std::string& chartName, bool already) override {
    ++(already ? _report->alreadyCharts : _report->importedCharts);
    if (!already) engine::log(TAG, "dropped: music %d difficulty %d: %s", musicId, difficulty, chartName.c_str());
  }
  void skipped(const std::string& file, const std::string& reason) override {
    // Only the reason goes into the report; the file name appears in the log alone.
    _report->skipped.push_back(EntryPath::printable(reason));
    engine::log(TAG, "dropped: skipped %s: %s", file.c_str(), reason.c_str());
  }

 private:
  // Not owned: importBatch holds the report in a shared pointer that outlives the listener.
  import_report_t* _report;
};

}  // namespace

// The flag is shared with each piece of posted work, so it can still be read after this object is
// gone.
BackgroundImport::BackgroundImport(Progress progress, Finished finished)
    : _progress(std::move(progress)), _finished(std::move(finished)), _alive(std::make_shared<bool>(true)) {}

// The flag is cleared first, so work already posted does nothing when it runs. It is a plain bool
// that such work reads on the main thread, so the object has to be destroyed there too.
BackgroundImport::~BackgroundImport() {
  *_alive = false;
  {
    // _stop is set under the mutex so that the thread cannot test it, miss the change and then
    // sleep through the notification.
    std::lock_guard<std::mutex> lock(_mutex);
    _stop = true;
    _batches.clear();
  }
  _wake.notify_all();
  // Waits for the source being imported to finish, as _stop is looked at only between sources. The
  // members must outlive the thread, which uses them until it returns.
  if (_thread.joinable()) _thread.join();
}

void BackgroundImport::add(const std::string& dataDir, std::vector<std::string> paths) {
  if (paths.empty()) return;
  // Raised once per batch here and lowered by the last work importBatch posts to the main thread,
  // so add belongs on that thread as well.
  ++_busy;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _batches.push_back({dataDir, std::move(paths)});
  }
  _wake.notify_all();
  // The thread starts with the first batch and then waits for more until the destructor stops it.
  // The batch is queued beforehand, so the new thread finds it at its first test.
  if (!_thread.joinable()) _thread = std::thread([this] { run(); });
}

void BackgroundImport::run() {
  for (;;) {
    batch_t batch;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait(lock, [this] { return _stop || !_batches.empty(); });
      if (_stop) return;
      // The batch is moved out so that the lock is released before the import, and add can queue
      // more meanwhile.
      batch = std::move(_batches.front());
      _batches.pop_front();
    }
    importBatch(batch);
  }
}

void BackgroundImport::importBatch(const batch_t& batch) {
  auto report = std::make_shared<import_report_t>();
  // Posted work carries the flag, not the object: it runs only while the object lives.
  auto post = [alive = _alive, this](std::function<void()> work) {
    engine::Scheduler::performFunctionInMainThread([alive, work = std::move(work)] {
      if (*alive) work();
    });
  };
  std::vector<refused_path_t> refused;
  const std::vector<import_source_t> sources = ImportSources::find(batch.paths, &refused);
  // Refused paths are reported as skipped even when other paths of the batch import well.
  for (const refused_path_t& path : refused) report->skipped.push_back(EntryPath::printable(path.reason));
  import_summary_t total;
  LibraryIndex index;
  // With no usable source the library is not opened at all, and the loop below simply has nothing
  // to do.
  if (!sources.empty() && !index.open(batch.dataDir)) {
    total.firstFailure = "the library cannot be opened";
  } else {
    ReportingListener listener(report.get());
    LibraryImporter importer(&index, {}, &listener);
    for (size_t i = 0; i < sources.size() && !_stop; ++i) {
      total.add(importer.importSource(sources[i]));
      // done and count are copied into the work because the loop has moved on by the time it runs.
      // After the first of three sources the callback gets 1 and 3.
      post([this, done = i + 1, count = sources.size()] {
        if (_progress) _progress(done, count);
      });
    }
  }
  // A batch fails only when no chart was imported or already present. The importer's first failure
  // is preferred as the reason, then the first refused path, then the general text.
  if (report->importedCharts + report->alreadyCharts == 0) {
    report->failure = !total.firstFailure.empty() ? total.firstFailure
                      : !refused.empty()          ? refused.front().reason
                                                  : "nothing to import";
  }
  // The captured shared pointer keeps the report alive until the main thread has used it. _busy
  // drops before the callback, so the callback already sees this batch as done.
  post([this, report] {
    --_busy;
    if (_finished) _finished(*report);
  });
}

}  // namespace library
