// FileUtils.cpp: search-path lookup, whole-file reads and atomic writes over std::filesystem.
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

const char* const TAG = "FILE";
const char* const APP_DIR = "korumeli";

FileUtils* gInstance = nullptr;
// Shared by the loader threads as well, hence atomic: each write draws its own number for its
// temporary name.
std::atomic<unsigned> gTempCounter{0};

// An empty path would become "/", the root directory, so the callers here rule out empty paths
// first.
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Files in the writable directory are also named through the search paths, which would
// take a relative name as one below each resource root: it is made absolute once, when set.
std::string absoluteDirectory(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  // If the working directory cannot be read, the path is kept as given, with its slash.
  return withSlash(ec ? path : full.string());
}

// A HOME that is not absolute is passed over for the password database. The last resort "." is
// made absolute by the caller, which puts the data below the working directory.
std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return ".";
}

// KORUMELI_DATA_DIR, then $XDG_DATA_HOME/korumeli/, then ~/.local/share/korumeli/.
// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say.
std::string defaultWritablePath() {
  const char* env = std::getenv("KORUMELI_DATA_DIR");
  // A variable that is set but empty counts as unset here.
  if (env && env[0]) return absoluteDirectory(env);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return withSlash(xdg) + APP_DIR + "/";
  return absoluteDirectory(homeDirectory() + "/.local/share/" + APP_DIR);
}

// write may take fewer bytes than asked: with 10 to write and 4 taken, the loop goes on with the
// remaining 6. A signal before any byte was written only repeats the call. On false, errno still
// holds the reason for the caller; zero bytes succeed at once.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here is not worth failing the write for.
void syncDirectory(const fs::path& dir) {
  // A bare file name has an empty parent path, which stands for the working directory.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() { return gInstance; }

// Only the pointer is stored; nothing is deleted here, neither the old instance nor the new one.
void FileUtils::setInstance(FileUtils* files) { gInstance = files; }

FileUtils::FileUtils() : _writablePath(defaultWritablePath()) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { _searchPaths = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
  // Paths are compared as text, so "res" and "res/" count as two. With a, b, c held, adding c at
  // the front gives c, a, b; adding b at the back changes nothing.
  const auto present = std::find(_searchPaths.begin(), _searchPaths.end(), path);
  if (front) {
    if (present != _searchPaths.end()) _searchPaths.erase(present);
    _searchPaths.insert(_searchPaths.begin(), path);
  } else if (present == _searchPaths.end()) {
    _searchPaths.push_back(path);
  }
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPaths; }

// The kind is part of the match, so a directory in an earlier search path does not hide a file of
// the same name in a later one.
std::string FileUtils::findPath(const std::string& name, EntryKind kind) const {
  if (name.empty()) return {};
  auto matches = [kind](const fs::path& p) {
    std::error_code ec;
    // Links are followed, so a link to a file counts as a file. An entry that cannot be examined
    // is no match, and the search goes on.
    fs::file_status st = fs::status(p, ec);
    if (ec) return false;
    switch (kind) {
      case EntryKind::File: return fs::is_regular_file(st);
      case EntryKind::Directory: return fs::is_directory(st);
      case EntryKind::Any: return fs::exists(st);
    }
    return false;
  };
  fs::path asked(name);
  if (asked.is_absolute()) return matches(asked) ? name : std::string();
  // With no search paths a relative name is looked up in the working directory.
  static const std::vector<std::string> workingDirectory{""};
  const auto& paths = _searchPaths.empty() ? workingDirectory : _searchPaths;
  for (const auto& dir : paths) {
    fs::path candidate = fs::path(dir) / asked;
    if (!matches(candidate)) continue;
    std::error_code ec;
    fs::path full = fs::absolute(candidate, ec);
    // The path is tidied as text only, without looking at links: "res" and "a/../b.png" give
    // "b.png" under the absolute form of "res".
    return (ec ? candidate : full).lexically_normal().string();
  }
  return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  return findPath(name, EntryKind::Any);
}

bool FileUtils::isFileExist(const std::string& name) const {
  return !findPath(name, EntryKind::File).empty();
}

bool FileUtils::isDirectoryExist(const std::string& name) const {
  return !findPath(name, EntryKind::Directory).empty();
}

// An empty file and a failed read both return no bytes; only the log line tells them apart, so a
// caller that cares must ask isFileExist as well.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
  std::string full = findPath(name, EntryKind::File);
  if (full.empty()) {
    log(TAG, "not found: %s", name.c_str());
    return {};
  }
  // Opened at its end, so the position is the size; -1 stands for a failed open.
  std::ifstream in(full, std::ios::binary | std::ios::ate);
  std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::vector<uint8_t> data(size > 0 ? static_cast<size_t>(size) : 0);
  if (size >= 0) {
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  // A file that shrank after it was measured makes the read come up short, which sets the stream's
  // fail state; nothing is returned then, rather than data with zeros at its end.
  if (size < 0 || !in) {
    log(TAG, "read failed: %s", full.c_str());
    return {};
  }
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
  std::vector<uint8_t> data = getDataFromFile(name);
  return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const { return _writablePath; }

void FileUtils::setWritablePath(const std::string& path) {
  // An empty path is ignored, so the directory already set stays in force.
  if (path.empty()) return;
  _writablePath = absoluteDirectory(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The end state decides, not the error code: a directory that was already there, or that another
  // thread made meanwhile, is a success.
  if (fs::is_directory(path)) return true;
  log(TAG, "cannot create directory %s: %s", path.c_str(), ec.message().c_str());
  return false;
}

bool FileUtils::removeDirectory(const std::string& path) const {
  std::error_code ec;
  fs::remove_all(path, ec);
  // symlink_status looks at the entry itself; following a dangling link would report it as gone
  // while the link is still there. A path that never existed counts as removed.
  if (!fs::exists(fs::symlink_status(path))) return true;
  log(TAG, "cannot remove directory %s: %s", path.c_str(), ec.message().c_str());
  return false;
}

bool FileUtils::removeFile(const std::string& path) const {
  std::error_code ec;
  // An empty directory of this name is removed too; one with contents stays, and the result is
  // false.
  fs::remove(path, ec);
  if (!fs::exists(fs::symlink_status(path))) return true;
  log(TAG, "cannot remove %s: %s", path.c_str(), ec.message().c_str());
  return false;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const {
  return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
  return writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), path);
}

// The path is used as given, without the search paths. All bytes go to a new file, which takes the
// target's name only once it is complete, so on a failure before that the old file is untouched.
bool FileUtils::writeBytes(const uint8_t* data, size_t size, const std::string& path) const {
  if (path.empty() || path.back() == '/') {
    log(TAG, "write refused, not a file name: %s", path.c_str());
    return false;
  }
  fs::path target(path);
  // The temporary sits beside the target so the rename never crosses file systems.
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter++);
  // O_EXCL refuses a name that already exists, so a leftover temporary is never written into. The
  // file is a new one each time, so the mode comes from here and the umask, not from the file it
  // replaces.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    log(TAG, "cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  // Saved at once, because close and unlink may change errno before it is logged.
  int savedErrno = errno;
  // close comes first in the expression so that it runs even after a failed write; the other way
  // round the descriptor would leak.
  ok = (::close(fd) == 0) && ok;
  // rename replaces an existing target in one step. If the target is a link, the link itself is
  // replaced, not the file it points to.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    log(TAG, "cannot write %s: %s", path.c_str(), std::strerror(savedErrno));
    return false;
  }
  syncDirectory(target.parent_path());
  return true;
}

}  // namespace engine
