// ResourceBuilder.h: writes the game's generated sounds and pictures into a resources folder.
#pragma once

#include <string>

namespace content {

class ResourceBuilder {
 public:
  static constexpr const char* kThemes[] = {"standard", "crystal"};

  explicit ResourceBuilder(std::string outDir) : _outDir(std::move(outDir)) {}

  // "se/", "bgm/", "parts/se/<theme>/", "parts/skin/<theme>/res/telop/resources/", "resources/",
  // "parts/thumbnail/<theme>/"; false on any failure.
  bool build() const;

 private:
  bool buildSounds() const;
  bool buildPictures() const;

  std::string _outDir;
};

}  // namespace content
