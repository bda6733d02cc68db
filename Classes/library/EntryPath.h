// EntryPath.h: names of files inside an imported set (archive entries, names a chart
// refers to) made safe to use below a folder of ours. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace library {

class EntryPath {
 public:
  // The name as "a/b/c": backslashes taken as separators (sets made on Windows use
  // them), empty and "." segments dropped. Nothing for a name that is absolute, starts
  // with a drive ("C:"), has a ".." segment, a NUL or another control character, or is
  // empty once cleaned: such a name could land outside the folder it is written to.
  static std::optional<std::string> normalize(std::string_view name);

  // ASCII letters in lower case, for the case-insensitive lookups sets need (a chart
  // written on Windows names "Audio.mp3" for "audio.mp3").
  static std::string foldCase(std::string_view name);

  // "a/b/c.osu" -> "a/b" ("" for a name without a folder); the last segment alone;
  // the extension in lower case with its dot (".osu"; "" when none).
  static std::string folderOf(std::string_view name);
  static std::string baseName(std::string_view name);
  static std::string extensionOf(std::string_view name);
  // folder + "/" + name, or name alone when folder is empty.
  static std::string join(std::string_view folder, std::string_view name);

  // The name with control characters as spaces, for a line of output.
  static std::string printable(std::string_view name);
};

}  // namespace library
