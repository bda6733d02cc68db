// EntryPath.cpp: segment by segment, refusing anything that could climb out.
#include "library/EntryPath.h"

#include <vector>

namespace library {

namespace {

// Works on names as text and never looks at the disk. normalize is the check for names from
// outside: it rebuilds the path from the segments it accepts, or gives nothing. The other
// functions split, join or fold names without checking them, and they split at '/' only, so a
// backslash is an ordinary character to them.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool hasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

std::optional<std::string> EntryPath::normalize(std::string_view name) {
  // This has to come before the loop, which drops empty segments: "/a/b" would otherwise pass as
  // "a/b".
  if (name.empty() || name.front() == '/' || name.front() == '\\' || hasDrive(name)) return std::nullopt;
  std::string path;
  size_t start = 0;
  // The last segment sets start to size + 1, which ends the loop; a trailing separator only adds
  // an empty segment, which is dropped.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    // Refused rather than resolved, so even "a/../b" gives nothing.
    if (segment == "..") return std::nullopt;
    for (char c : segment) {
      if (isControl(c)) return std::nullopt;
    }
    if (!path.empty()) path += '/';
    path += segment;
  }
  if (path.empty()) return std::nullopt;
  return path;
}

std::string EntryPath::foldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    // Bytes outside A-Z stay as they are, so accented letters that differ in case do not match.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string EntryPath::folderOf(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

std::string EntryPath::baseName(std::string_view name) {
  const size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string EntryPath::extensionOf(std::string_view name) {
  const std::string base = baseName(name);
  const size_t dot = base.rfind('.');
  // A dot in a folder name does not count, and neither does a leading one: "v1.2/readme" and
  // ".osu" both have no extension.
  return dot == std::string::npos || dot == 0 ? std::string() : foldCase(base.substr(dot));
}

std::string EntryPath::join(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return std::string(folder) + "/" + std::string(name);
}

std::string EntryPath::printable(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (isControl(c)) c = ' ';
  }
  return text;
}

}  // namespace library
