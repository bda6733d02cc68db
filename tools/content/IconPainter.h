// IconPainter.h: the game's application icon (the desktop's launcher and window lists),
// a tilted seven-lane road with a gold judge line and notes, drawn at any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

class IconPainter {
 public:
  static constexpr int SIZES[] = {16, 32, 48, 64, 128, 256};  // the hicolor theme's sizes

  // PNG bytes of the icon size x size pixels; the same bytes on every run.
  static std::vector<uint8_t> png(int size);
  // Writes dir/hicolor/NxN/apps/korumeli.png for every size of SIZES; false when one fails.
  static bool writeTheme(const std::string& dir);
};

}  // namespace content
