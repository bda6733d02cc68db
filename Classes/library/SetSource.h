// SetSource.h: the files of one set being imported (an archive, or a folder of charts),
// read the same way whatever holds them. Names are EntryPath-normal ("a/b.mp3"). One
// thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// What an import reads at most. An archive past them is refused before anything of it is
// inflated; a folder's file past maxEntryBytes is not read.
struct import_limits_t {
  uint64_t maxTotalBytes = 1ull << 30;    // an archive inflated, or the files a folder set reads
  uint64_t maxEntryBytes = 256ull << 20;  // one file
  uint64_t maxEntries = 10000;            // entries of one archive
};

class SetSource {
 public:
  virtual ~SetSource() = default;

  // The archive's or folder's own name, for messages and the music's source name.
  const std::string& name() const { return _name; }
  // The chart files (extensions the reader table knows), in a stable order.
  const std::vector<std::string>& chartFiles() const { return _chartFiles; }
  // Names refused as unsafe, as they were found (archives only).
  const std::vector<std::string>& unsafeNames() const { return _unsafeNames; }
  // A file's name in messages: its name in an archive; in a folder, with the folder's name.
  virtual std::string displayName(const std::string& file) const { return file; }

  // The file that a chart in folder `from` names by `reference`: the exact name, else
  // one that differs only in letter case; nothing when there is none or the reference
  // would climb out of the set.
  virtual std::optional<std::string> find(const std::string& from, std::string_view reference) const = 0;
  virtual uint64_t sizeOf(const std::string& file) const = 0;
  // The whole file; false (out emptied) when it cannot be read or is larger than allowed.
  virtual bool read(const std::string& file, std::vector<uint8_t>& out) const = 0;

 protected:
  std::string _name;
  std::vector<std::string> _chartFiles;
  std::vector<std::string> _unsafeNames;
};

}  // namespace library
