// ImportSources.h: what the paths given to an import hold: each archive is one set, each
// folder that holds chart files is one set of those files (folders are searched all the
// way down), and a chart file given by itself is a set of that one file. Any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/SetSource.h"

namespace library {

struct import_source_t {
  enum KIND { ARCHIVE, FOLDER };
  KIND kind = ARCHIVE;
  std::string path;                     // the archive file, or the set's folder
  std::vector<std::string> chartFiles;  // FOLDER: the chart files, relative to path
  std::string displayName;              // the archive's or folder's own name
  int64_t size = 0;                     // bytes of the archive, or of the chart files
  int64_t modifiedNs = 0;               // the newest of those files' change times
};

struct refused_path_t {
  std::string path;
  std::string reason;
};

class ImportSources {
 public:
  // The sets under the paths, in path order; paths that hold none go to *refused.
  static std::vector<import_source_t> find(const std::vector<std::string>& paths, std::vector<refused_path_t>* refused);

  // The set's files, read through the limits. Null with *error set when an archive cannot
  // be read or opened (see ArchiveSetSource::open).
  static std::unique_ptr<SetSource> open(const import_source_t& source, const import_limits_t& limits,
                                         std::string* error);
};

}  // namespace library
