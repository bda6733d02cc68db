// PicturePainter.h: the game's own pictures: placeholders, labels, social buttons and skin thumbnails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

class PicturePainter {
 public:
  // PNG bytes of a resource picture by its name under "resources/" ("img_music.png"); empty if unknown.
  static std::vector<uint8_t> resource(const std::string& name);
  static std::vector<std::string> resourceNames();

  // Thumbnail of a skin part type ("note", "road", ...) or of the whole theme ("theme").
  static std::vector<uint8_t> thumbnail(const std::string& theme, const std::string& type);
  static std::vector<std::string> thumbnailTypes();  // the twelve part types and "theme"
};

}  // namespace content
