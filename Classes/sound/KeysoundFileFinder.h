// KeysoundFileFinder.h: finds the file a chart's keysound name means inside one folder.
// Names come from the chart, so they are outside input: one that is absolute or climbs
// out of the folder is refused, never looked up. Charts made on other systems often name
// another extension or another case than the file they ship, so both are forgiven.
// One finder per load, on one thread (the loader's).
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace sound {

class KeysoundFileFinder {
 public:
  static constexpr size_t MAX_FOLDER_ENTRIES = 100000;  // the case-blind index stops there

  explicit KeysoundFileFinder(std::filesystem::path folder);

  // The file for name ('\' read as '/'): as written, then with .wav, .ogg and .mp3 in place
  // of its extension, each first exactly and then without regard to ASCII case. Empty when
  // none exists or the name is refused; why goes to *reason ("outside the folder", "not found").
  std::filesystem::path find(const std::string& name, std::string* reason);

 private:
  // The regular file at relative, exactly or through the case-blind index; empty when none.
  std::filesystem::path lookUp(const std::filesystem::path& relative);
  void buildIndex();  // lower-cased relative path -> the path on disk, made on first need

  std::filesystem::path _folder;
  bool _indexed = false;
  std::unordered_map<std::string, std::filesystem::path> _index;
};

}  // namespace sound
