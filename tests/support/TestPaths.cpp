/*
 * Joins relative names to two compile-time root directories and makes temporary directories that
 * are deleted at process exit.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace testing_support {

namespace {
std::mutex gTempMutex;
// The vector is constructed before the exit handler is registered, so it is destroyed after the
// handler has run. Callers hold gTempMutex, which guards both the flag and the list.
std::vector<std::filesystem::path>& tempDirs() {
  static std::vector<std::filesystem::path> dirs;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] {
      std::error_code ec;
      for (const auto& d : tempDirs()) std::filesystem::remove_all(d, ec);
    });
  }
  return dirs;
}
}  // namespace

std::string dataPath(const std::string& relative) {
  return std::string(KORUMELI_TEST_DATA_DIR) + "/" + relative;
}

std::string buildPath(const std::string& relative) {
  return std::string(KORUMELI_BINARY_DIR) + "/" + relative;
}

std::string makeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer ending in
  // a null byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  if (!made) return {};
  std::lock_guard<std::mutex> lock(gTempMutex);
  tempDirs().emplace_back(made);
  return made;
}

}  // namespace testing_support
