// FileOutput.cpp: whole-file writes through a temporary name, so a reader never sees half a file.
#include "FileOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace content {

namespace {

// Writes the bytes to a ".part" sibling and renames it over the target once the stream has closed.
// Both public overloads come through here, and each failure is reported on standard error.
bool writeBytes(const std::string& path, const char* data, size_t size) {
  std::error_code ec;
  const std::filesystem::path target(path);
  // The error is not checked here: without the folder the stream fails to open, and the test after
  // the write catches that too.
  std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) {
      std::fprintf(stderr, "content: cannot write %s\n", path.c_str());
      return false;
    }
  }
  // The temporary sits beside the target, so the rename stays within one folder and replaces an
  // existing file.
  std::filesystem::rename(temporary, target, ec);
  if (ec) std::fprintf(stderr, "content: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
  return !ec;
}

}  // namespace

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return writeBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool writeFile(const std::string& path, const std::string& text) { return writeBytes(path, text.data(), text.size()); }

}  // namespace content
