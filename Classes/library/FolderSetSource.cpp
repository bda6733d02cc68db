// FolderSetSource.cpp: lookups on disk, letter case ignored one segment at a time.
#include "library/FolderSetSource.h"

#include <filesystem>
#include <fstream>

#include "library/EntryPath.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// The entry of folder whose name is segment but for letter case; "" when none.
std::string matchCase(const fs::path& folder, const std::string& segment) {
  std::error_code ec;
  // The exact spelling wins, so where "A.wav" and "a.wav" both exist the one named is taken.
  if (fs::exists(folder / segment, ec)) return segment;
  const std::string folded = EntryPath::foldCase(segment);
  // The order of a directory listing is unspecified, so among several names that differ only in
  // case, whichever comes first is returned.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (EntryPath::foldCase(name) == folded) return name;
  }
  return {};
}

}  // namespace

FolderSetSource::FolderSetSource(const std::string& folder, std::vector<std::string> chartFiles,
                                 const std::string& name, const import_limits_t& limits)
    : _limits(limits) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(folder, ec);
  _folder = (ec ? fs::path(folder) : canonical).string();
  // pathOf compares by text prefix, and the final slash makes it match whole folder names: without
  // it "/sets/ab/x" would pass as being inside "/sets/a".
  if (_folder.empty() || _folder.back() != '/') _folder += '/';
  _name = name;
  _chartFiles = std::move(chartFiles);
}

// Joins the reference to the folder it is relative to, cleans the result, then follows it down
// from _folder one segment at a time. The answer has the spelling found on disk, which can differ
// from the reference: "BG/Song.MP3" may come back as "bg/song.mp3". A reference with ".." finds
// nothing, even if it would stay inside the set.
std::optional<std::string> FolderSetSource::find(const std::string& from, std::string_view reference) const {
  const auto normal = EntryPath::normalize(EntryPath::join(from, reference));
  if (!normal) return std::nullopt;
  std::string found;
  fs::path at(_folder);
  size_t start = 0;
  while (start <= normal->size()) {
    size_t end = normal->find('/', start);
    if (end == std::string::npos) end = normal->size();
    const std::string segment = matchCase(at, normal->substr(start, end - start));
    if (segment.empty()) return std::nullopt;
    found = EntryPath::join(found, segment);
    at /= segment;
    start = end + 1;
  }
  std::error_code ec;
  // The walk above follows links, so the complete path is resolved again by pathOf; a folder is
  // refused as well.
  if (pathOf(found).empty() || !fs::is_regular_file(at, ec)) return std::nullopt;
  return found;
}

// Resolves links first and compares afterwards, so a link lying in the folder but pointing
// elsewhere gives "".
std::string FolderSetSource::pathOf(const std::string& file) const {
  std::error_code ec;
  const std::string real = fs::weakly_canonical(fs::path(_folder) / file, ec).string();
  if (ec || !real.starts_with(_folder)) return {};
  return real;
}

// Gives 0 for a refused path and for a failed query as well as for an empty file, so 0 does not
// tell these apart.
uint64_t FolderSetSource::sizeOf(const std::string& file) const {
  std::error_code ec;
  const std::string path = pathOf(file);
  const auto size = path.empty() ? 0 : fs::file_size(path, ec);
  return ec ? 0 : size;
}

bool FolderSetSource::read(const std::string& file, std::vector<uint8_t>& out) const {
  out.clear();
  const std::string path = pathOf(file);
  // A file of exactly maxEntryBytes is still read. The size is checked before opening, so a larger
  // one is never loaded.
  if (path.empty() || sizeOf(file) > _limits.maxEntryBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace library
