// JacketPainter.h: jacket pictures of the demo musics and pictures of their artists.
#pragma once

#include <cstdint>
#include <vector>

#include "DemoCatalogue.h"

namespace content {

class JacketPainter {
 public:
  static constexpr int kSize = 400;  // square pictures, pixels

  // JPEG bytes; empty if drawing failed.
  static std::vector<uint8_t> jacket(const DemoMusic& music, const DemoArtist& artist);
  static std::vector<uint8_t> artistPicture(const DemoArtist& artist);
};

}  // namespace content
