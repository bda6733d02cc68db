// FolderSetSource.h: a set lying in a folder on disk: the chart files given, and the files
// they name below the same folder (never outside it, links included).
#pragma once

#include "library/SetSource.h"

namespace library {

class FolderSetSource : public SetSource {
 public:
  // folder: the set's folder; chartFiles: relative to it; name: for messages.
  FolderSetSource(const std::string& folder, std::vector<std::string> chartFiles, const std::string& name,
                  const import_limits_t& limits);

  std::optional<std::string> find(const std::string& from, std::string_view reference) const override;
  uint64_t sizeOf(const std::string& file) const override;
  bool read(const std::string& file, std::vector<uint8_t>& out) const override;
  std::string displayName(const std::string& file) const override { return _name + "/" + file; }

 private:
  std::string pathOf(const std::string& file) const;  // "" when it resolves outside the folder

  std::string _folder;  // canonical, ending in "/"
  import_limits_t _limits;
};

}  // namespace library
