// LibraryImporter.h: paths to musics in the library. For each set (ImportSources):
//
//   chart files --reader table--> playable charts (the rest: skip, with the reader's reason)
//     --grouped by the audio they name--> DifficultyPairing --> musics
//     --audio decoded once (its length, and that it plays), jacket made, files staged-->
//     LibraryIndex::addMusics (rows committed, folders renamed into place)
//
// A set whose charts are already in the library (same chart files, by digest) keeps its
// ids and changes nothing. Archive entries whose names could climb out are skipped, and
// nothing is ever written outside the staging folder. Bad input changes nothing: a set
// fails whole, and its staging folder goes.
//
// A dry run opens no index and writes nothing: it reads, checks the audio decodes, and
// gives each playable chart's DryRunPrinter text. One importer per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/ImportSources.h"
#include "library/LibraryIndex.h"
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
  int failedSets = 0;
  std::string firstFailure;  // why the first set or path that gave nothing failed
  bool retryable = false;    // some set failed for want of storage, not for its input

  bool anything() const { return importedCharts + alreadyCharts + dryRunCharts > 0; }
};

class LibraryImporter {
 public:
  struct options_t {
    bool dryRun = false;
    import_limits_t limits;
  };

  // index: open, or null for a dry run. listener: may be null.
  LibraryImporter(LibraryIndex* index, options_t options, ImportListener* listener);

  // Every set under the paths, with progress after each.
  import_summary_t importPaths(const std::vector<std::string>& paths);
  // One set found by ImportSources.
  import_summary_t importSource(const import_source_t& source);
  // A set already opened (the fuzz target's way in).
  import_summary_t importSet(const SetSource& set);

 private:
  struct chart_file_t;
  struct group_t;

  std::vector<chart_file_t> readCharts(const SetSource& set, import_summary_t& summary);
  // "" when the group's charts are in the library (or printed, in a dry run); else why not.
  std::string importGroup(const SetSource& set, const std::vector<chart_file_t>& files, const group_t& group,
                          import_summary_t& summary);
  // The group's musics written into a staging folder and added to the index.
  std::string storeMusics(const SetSource& set, const std::vector<chart_file_t>& files, const group_t& group,
                          const std::vector<uint8_t>& audio, std::vector<LibraryIndex::staged_music_t>& staged);
  bool readLimited(const SetSource& set, const std::string& file, std::vector<uint8_t>& out, std::string* error);
  void fail(import_summary_t& summary, const std::string& reason);

  LibraryIndex* _index;
  options_t _options;
  ImportListener* _listener;
  ImportListener _silent;
  uint64_t _bytesRead = 0;  // of the current set
};

}  // namespace library
