// FileUtils.h: resource lookup through ordered search paths, whole-file reads,
// the writable directory, directory creation and removal, atomic writes.
// Main thread and loader threads; the search paths are changed on the main thread only.
// The engine context owns the one instance; getInstance() reaches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  FileUtils();  // search paths empty; the writable directory's default fixed now
  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

  static FileUtils* getInstance();  // the engine context's; null while no context is built

  // Search paths: a relative name is looked up in each in order; the first hit wins.
  void setSearchPaths(const std::vector<std::string>& paths);
  // Each path is held once: a path already present keeps its place, or moves first with front.
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const;

  // Absolute path of a file or directory found through the search paths ("" when none).
  // An absolute name is returned as it is when it exists.
  std::string fullPathForFilename(const std::string& name) const;

  bool isFileExist(const std::string& name) const;       // regular file, through the search paths
  bool isDirectoryExist(const std::string& name) const;  // directory, through the search paths

  // Whole-file reads through the search paths; empty on failure (with one log line).
  std::vector<uint8_t> getDataFromFile(const std::string& name) const;
  std::string getStringFromFile(const std::string& name) const;

  // The writable directory, absolute and always ending in "/"; not created here. Default,
  // fixed at construction: KORUMELI_DATA_DIR, else $XDG_DATA_HOME/korumeli/, else
  // ~/.local/share/korumeli/. setWritablePath (--data-dir) overrides all of them; a
  // relative path is taken from the working directory at the time it is set.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);

  bool createDirectory(const std::string& path) const;  // with missing parents; true if it exists after
  bool removeDirectory(const std::string& path) const;  // with its contents; true if it is gone after
  bool removeFile(const std::string& path) const;       // true if no file is there after

  // Writes to a temporary name beside the target, then renames over it, so a
  // reader never sees a half-written file. The data is synced before the rename,
  // so after a crash the file holds either the old or the new bytes. Creates no directories.
  bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
  bool writeStringToFile(const std::string& text, const std::string& path) const;

 private:
  enum class EntryKind { File, Directory, Any };

  friend class EngineContext;  // installs its own instance as the one getInstance() returns
  static void setInstance(FileUtils* files);

  // Full path of the first match of the kind through the search paths, "" when none.
  std::string findPath(const std::string& name, EntryKind kind) const;
  bool writeBytes(const uint8_t* data, size_t size, const std::string& path) const;

  std::vector<std::string> _searchPaths;
  std::string _writablePath;
};

}  // namespace engine
