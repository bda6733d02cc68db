// ArchiveSetSource.h: a set held in a ZIP archive (".osz") through the engine's ZipReader.
// Entries whose names could climb out of a folder are listed as unsafe and never offered.
#pragma once

#include <map>
#include <memory>

#include "library/SetSource.h"
#include "platform/ZipReader.h"

namespace library {

class ArchiveSetSource : public SetSource {
 public:
  // The archive in bytes. Null with *error set when the bytes are not a ZIP archive, or
  // it holds more entries, or would inflate to more, than limits allow.
  static std::unique_ptr<ArchiveSetSource> open(std::vector<uint8_t> bytes, const std::string& name,
                                                const import_limits_t& limits, std::string* error);

  std::optional<std::string> find(const std::string& from, std::string_view reference) const override;
  uint64_t sizeOf(const std::string& file) const override;
  bool read(const std::string& file, std::vector<uint8_t>& out) const override;

 private:
  ArchiveSetSource() = default;

  std::unique_ptr<engine::ZipReader> _zip;
  std::map<std::string, std::string> _entries;  // normal name -> name in the archive
  std::map<std::string, std::string> _folded;   // case-folded normal name -> normal name (first wins)
};

}  // namespace library
