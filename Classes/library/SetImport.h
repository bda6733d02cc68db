// SetImport.h: the work on one set that needs no turn at the index, so that several sets can
// be prepared at once on worker threads:
//
//   chart files --reader table--> playable charts (the rest: skip, with the reader's reason)
//     --grouped by the audio they name--> DifficultyPairing --> musics
//     --audio decoded once (its length, and that it plays), jacket made-->
//     each new music's files written into the set's staging folder
//
// What the set has to say is kept as events in order; the importer says them, and adds
// each batch of staged musics to the index, when the set's turn comes. Any thread; one
// SetImport per set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/LibraryIndex.h"
#include "library/SetSource.h"

namespace library {

struct import_event_t {
  enum KIND { SKIPPED, ALREADY, DRY_RUN, BATCH };
  KIND kind = SKIPPED;
  std::string file;   // SKIPPED: the chart, entry or path
  std::string text;   // SKIPPED: the reason; ALREADY: the chart's name; DRY_RUN: the lines
  int32_t id = 0;     // ALREADY
  int difficulty = 0; // ALREADY
  size_t batch = 0;   // BATCH: the batch whose "imported" lines go here
};

// Musics of one group, staged, to be added to the index together.
struct staged_batch_t {
  std::vector<LibraryIndex::staged_music_t> musics;
  std::vector<std::string> chartFiles;  // their charts' files as messages name them
};

struct prepared_set_t {
  std::vector<import_event_t> events;
  std::vector<staged_batch_t> batches;
  std::string stagingFolder;  // "" when nothing was staged; the importer removes it
  int alreadyCharts = 0;
  int dryRunCharts = 0;
  std::string failure;        // why the first group (or the set) gave nothing
  bool retryable = false;     // a failure for want of storage, not for the set's input
};

class SetImport {
 public:
  // The music's id when the set key is in the library already, else 0. Any thread.
  using KnownKey = std::function<int32_t(const std::string& setKey)>;

  // index: for its staging folders (null for a dry run); known: may be empty (a dry run).
  SetImport(const SetSource& set, const import_limits_t& limits, LibraryIndex* index, KnownKey known);

  prepared_set_t prepare();

 private:
  struct chart_file_t;
  struct group_t;

  std::vector<chart_file_t> readCharts();
  std::vector<group_t> groupCharts(const std::vector<chart_file_t>& files) const;
  void prepareGroup(const std::vector<chart_file_t>& files, const group_t& group);
  std::string stage(const std::vector<chart_file_t>& files, const group_t& group, const std::vector<uint8_t>& audio,
                    staged_batch_t& batch);
  bool readLimited(const std::string& file, std::vector<uint8_t>& out, std::string* error);
  void skip(const std::string& file, const std::string& reason);

  const SetSource& _set;
  import_limits_t _limits;
  LibraryIndex* _index;
  KnownKey _known;
  uint64_t _bytesRead = 0;
  unsigned _stagedMusics = 0;
  prepared_set_t _out;
};

}  // namespace library
