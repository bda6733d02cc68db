// LibraryImporter.h: paths to musics in the library. Each set (ImportSources) is prepared by
// a SetImport (read, paired, audio checked, files staged), on up to `threads` worker threads
// at once; then, in the order of the sets, what it has to say is said and its musics are
// added to the index (LibraryIndex::addMusics: rows committed, folders renamed into place).
//
// A set whose charts are already in the library (same chart files, by digest) keeps its
// ids and changes nothing. Archive entries whose names could climb out are skipped, and
// nothing is ever written outside the staging folder. Bad input changes nothing: a set's
// group of charts fails whole, and the set's staging folder goes.
//
// A dry run opens no index and writes nothing: it reads, checks the audio decodes, and
// gives each playable chart's DryRunPrinter text. An importer is used by one thread; the
// listener is called on that thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "library/ImportSources.h"
#include "library/LibraryIndex.h"
#include "library/SetImport.h"
#include "library/SetSource.h"

namespace library {

// What an import says as it goes, in order. Any method may be left as it is.
class ImportListener {
 public:
  virtual ~ImportListener() = default;
  // A playable chart in the library: newly imported, or found there already.
  virtual void imported(int32_t musicId, int difficulty, const std::string& chartName, bool already) {}
  // A chart, entry or path that does not import, and why.
  virtual void skipped(const std::string& file, const std::string& reason) {}
  // A dry run's text of one playable chart (DryRunPrinter lines).
  virtual void dryRun(const std::string& lines) {}
  // After each set: done of total sets.
  virtual void progress(size_t done, size_t total) {}
};

struct import_summary_t {
  int importedCharts = 0;  // newly imported
  int alreadyCharts = 0;   // found in the library already
  int dryRunCharts = 0;
  int failedSets = 0;        // sets (and paths) that gave nothing
  std::string firstFailure;  // why the first of them failed
  bool retryable = false;    // some set failed for want of storage, not for its input

  bool anything() const { return importedCharts + alreadyCharts + dryRunCharts > 0; }
  void add(const import_summary_t& other);
};

class LibraryImporter {
 public:
  struct options_t {
    bool dryRun = false;
    import_limits_t limits;
    int threads = 1;  // sets prepared at once (decoding audio is most of an import's time)
  };

  // What the import subcommand uses: the machine's cores, at most four.
  static int defaultThreads();

  // index: open, or null for a dry run. listener: may be null.
  LibraryImporter(LibraryIndex* index, options_t options, ImportListener* listener);

  // Every set under the paths, with progress after each.
  import_summary_t importPaths(const std::vector<std::string>& paths);
  // One set found by ImportSources.
  import_summary_t importSource(const import_source_t& source);
  // A set already opened (the fuzz target's way in).
  import_summary_t importSet(const SetSource& set);

 private:
  prepared_set_t prepareSource(const import_source_t& source);
  prepared_set_t prepareSet(const SetSource& set);
  import_summary_t commit(prepared_set_t& prepared);
  void commitBatch(staged_batch_t& batch, import_summary_t& summary, std::string* failure);
  int32_t knownKey(const std::string& setKey);

  LibraryIndex* _index;
  options_t _options;
  ImportListener* _listener;
  ImportListener _silent;
  std::mutex _indexMutex;  // the workers' look-ups and the commits share one connection
};

}  // namespace library
