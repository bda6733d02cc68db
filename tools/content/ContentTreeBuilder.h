// ContentTreeBuilder.h: writes a whole demo content server tree into a folder.
#pragma once

#include <cstdint>
#include <string>

namespace content {

struct ContentTreeOptions {
  std::string outDir;
  uint64_t seed = 1;
  int musicCount = 8;
  int threads = 4;
};

class ContentTreeBuilder {
 public:
  explicit ContentTreeBuilder(const ContentTreeOptions& options) : _options(options) {}

  // "configs/configs.json", "music/", "music-image/", "artist-image/"; false on any failure.
  bool build() const;

 private:
  ContentTreeOptions _options;
};

}  // namespace content
