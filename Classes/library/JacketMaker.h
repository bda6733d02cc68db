// JacketMaker.h: an imported music's jacket: its background picture cut to the centre
// square and scaled to the catalogue's jacket size, or a picture of its own made from the
// title when there is none or it does not decode. JPEG bytes, as the catalogue's jackets
// are. SDL_image on software surfaces only (no renderer): safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace library {

class JacketMaker {
 public:
  // The catalogue's jackets are 400 x 400; the largest place showing one (the result
  // screen, 200 units) is 400 pixels in a window of twice the design size.
  static constexpr int SIZE = 400;
  // Larger pictures are not decoded: a small file can claim a huge one, and a 4K
  // background (8.3 megapixels) is as large as sets have them.
  static constexpr int MAX_SOURCE_SIDE = 16384;
  static constexpr int64_t MAX_SOURCE_PIXELS = 24000000;

  // JPEG bytes of the jacket made from a picture file's bytes (PNG, JPEG or BMP, the formats
  // sets use); empty when the bytes do not decode to a picture of a sensible size.
  static std::vector<uint8_t> fromPicture(const std::vector<uint8_t>& bytes);

  // JPEG bytes of a jacket for the title: a diagonal wash between two colours and a few
  // rings, all chosen by a hash of the title, so one title always gets the same picture.
  // The title itself is not drawn (the select screen shows it beside the jacket, and fonts
  // are the main thread's to use). side: width and height in pixels, 1..SIZE.
  static std::vector<uint8_t> generate(const std::string& title, int side = SIZE);

  // Width and height from a PNG, JPEG or BMP header, or {0, 0} when the bytes are none of
  // those or their header is cut short.
  static std::pair<int, int> headerSize(const std::vector<uint8_t>& bytes);
};

}  // namespace library
