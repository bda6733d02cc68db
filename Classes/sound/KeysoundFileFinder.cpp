// KeysoundFileFinder.cpp: name checks, extension alternatives and the case-blind index.
#include "sound/KeysoundFileFinder.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

namespace sound {

namespace {

// Resolves a keysound name to a file under one folder. find reduces the name to a relative path,
// lists it with its alternative extensions and asks lookUp for each in turn. lookUp tries the disk
// first and falls back on an index of lower-cased paths, which the first miss builds and later
// calls reuse.
constexpr const char* kExtensions[] = {".wav", ".ogg", ".mp3"};

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The name as a path inside the folder, or empty when it is absolute or climbs out.
std::filesystem::path insideFolder(const std::string& name) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty() || text.front() == '/') return {};
  std::filesystem::path relative;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find('/', begin);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(begin, end - begin);
    // Refused wherever it stands, even in a/../b, which would end up inside.
    if (part == "..") return {};
    // Empty and dot parts are dropped so that the path can match an index key: bgm//./a.wav
    // becomes bgm/a.wav.
    if (!part.empty() && part != ".") relative /= part;
    begin = end + 1;
  }
  return relative;
}

}  // namespace

KeysoundFileFinder::KeysoundFileFinder(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::filesystem::path KeysoundFileFinder::find(const std::string& name, std::string* reason) {
  const std::filesystem::path relative = insideFolder(name);
  if (relative.empty()) {
    if (reason) *reason = "outside the folder";
    return {};
  }
  std::vector<std::filesystem::path> tries{relative};
  for (const char* extension : kExtensions) {
    std::filesystem::path other = relative;
    other.replace_extension(extension);
    // kick.wav gives three tries, as its own extension is not repeated, while kick.WAV gives four.
    if (std::find(tries.begin(), tries.end(), other) == tries.end()) tries.push_back(std::move(other));
  }
  for (const auto& attempt : tries) {
    // Both lookups run for one spelling before the next, so for the name kick.wav a KICK.WAV on
    // disk wins over kick.ogg.
    std::filesystem::path found = lookUp(attempt);
    if (!found.empty()) return found;
  }
  if (reason) *reason = "not found";
  return {};
}

std::filesystem::path KeysoundFileFinder::lookUp(const std::filesystem::path& relative) {
  std::error_code error;
  std::filesystem::path exact = _folder / relative;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  if (!_indexed) buildIndex();
  auto it = _index.find(lowerAscii(relative.generic_string()));
  return it == _index.end() ? std::filesystem::path{} : it->second;
}

void KeysoundFileFinder::buildIndex() {
  // Set before the walk, so a folder that cannot be read is tried once, not at each miss.
  _indexed = true;
  std::error_code error;
  // Symbolic links to folders are not followed, so the walk stays inside the folder.
  std::filesystem::recursive_directory_iterator it(_folder, std::filesystem::directory_options::skip_permission_denied,
                                                   error);
  for (const std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
    if (_index.size() >= MAX_FOLDER_ENTRIES) break;
    // A failed check may leave error set, but the increment writes it anew before the loop tests
    // it, so one bad entry does not end the walk.
    if (!it->is_regular_file(error)) continue;
    std::string key = lowerAscii(it->path().lexically_relative(_folder).generic_string());
    _index.emplace(std::move(key), it->path());  // of two names differing only in case, the first found wins
  }
}

}  // namespace sound
