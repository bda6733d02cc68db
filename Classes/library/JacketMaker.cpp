// JacketMaker.cpp: decode, crop, halve down, stretch, encode; and the drawn jacket.
#include "library/JacketMaker.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "base/Log.h"

namespace library {

namespace {

// Produces jacket JPEGs in two ways that share one ending. A picture's claimed size is read from
// its header and checked before the decoder sees it; the decoded picture is then converted to the
// working format, cropped and scaled. A title is hashed instead, and the hash seeds a number
// sequence that picks the colours and rings painted pixel by pixel. Both results go through
// encodeJpeg, and a failure at any step comes back as empty bytes. Surfaces are held by the
// Surface pointer type, so early returns free them.
const char* const TAG = "LIBRARY";
constexpr int JPEG_QUALITY = 90;
constexpr size_t MAX_JPEG_BYTES = 4u << 20;  // a 400 x 400 JPEG is far below it
constexpr uint32_t WORKING_FORMAT = SDL_PIXELFORMAT_RGB888;  // 32 bits, as the stretcher needs

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface surfaceOf(SDL_Surface* surface) { return Surface(surface, &SDL_FreeSurface); }

Surface blank(int width, int height) {
  return surfaceOf(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, WORKING_FORMAT));
}

// Jackets may be made on several threads at once, so the codec set-up is run once and the others
// wait for it. BMP needs no codec here.
void initCodecs() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
}

std::vector<uint8_t> encodeJpeg(SDL_Surface* picture) {
  std::vector<uint8_t> buffer(MAX_JPEG_BYTES);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  if (!rw) return {};
  // The 0 leaves the stream open after saving, because its position, read next, is the only record
  // of how many bytes were written.
  const int rc = IMG_SaveJPG_RW(picture, rw, 0, JPEG_QUALITY);
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (rc != 0 || size <= 0) return {};
  buffer.resize(static_cast<size_t>(size));
  return buffer;
}

// Big-endian: the bytes 01 90 give 0x190, which is 400. Nothing is checked against the end of b,
// so callers make sure that at + bytes fits.
uint32_t readBig(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | b[at + static_cast<size_t>(i)];
  return value;
}

// The top byte is widened to unsigned before its shift; as a plain int, a value of 0x80 or more
// would be shifted into the sign bit.
uint32_t readLittle32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The frame header of a JPEG: walk the marker segments up to the first start of frame.
std::pair<int, int> jpegSize(const std::vector<uint8_t>& b) {
  // Starts behind the two-byte start-of-image marker. The loop's bound covers the furthest byte
  // read, the end of the width at at + 8.
  size_t at = 2;
  while (at + 9 < b.size()) {
    if (b[at] != 0xFF) return {0, 0};
    const uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // C4, C8 and CC lie in the range of the frame markers but are not frames: Huffman tables, a
    // reserved code and arithmetic coding settings.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) return {static_cast<int>(readBig(b, at + 7, 2)), static_cast<int>(readBig(b, at + 5, 2))};
    // A segment's length counts its own two bytes but not the marker's two. A segment at 2 with
    // length 16 puts the next one at 20.
    at += 2 + readBig(b, at + 2, 2);
  }
  return {0, 0};
}

// Halves while the picture is more than twice the target, so the last linear stretch
// sees every source pixel's neighbourhood instead of skipping most of them.
Surface scaledSquare(SDL_Surface* source) {
  // The longer side loses equal parts at both ends: 1920 x 1080 gives a side of 1080 taken from x
  // = 420.
  const int side = std::min(source->w, source->h);
  SDL_Rect crop{(source->w - side) / 2, (source->h - side) / 2, side, side};
  Surface current = blank(side, side);
  if (!current || SDL_BlitSurface(source, &crop, current.get(), nullptr) != 0) return surfaceOf(nullptr);
  // A side of 2160 goes 2160, 1080, 540 and is then stretched to 400. A side of 800 or less skips
  // the loop, and one below 400 is enlarged by the last stretch.
  while (current->w > 2 * JacketMaker::SIZE) {
    Surface half = blank(current->w / 2, current->h / 2);
    if (!half || SDL_SoftStretchLinear(current.get(), nullptr, half.get(), nullptr) != 0) return surfaceOf(nullptr);
    current = std::move(half);
  }
  Surface jacket = blank(JacketMaker::SIZE, JacketMaker::SIZE);
  if (!jacket || SDL_SoftStretchLinear(current.get(), nullptr, jacket.get(), nullptr) != 0) return surfaceOf(nullptr);
  return jacket;
}

// FNV-1a: a hash that stays the same from build to build (std::hash need not).
uint64_t titleHash(const std::string& title) {
  uint64_t hash = 1469598103934665603ull;
  // The bytes are taken as unsigned: a signed char would sign-extend for non-ASCII titles, and the
  // hash would depend on the platform.
  for (unsigned char c : title) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

struct rgb_t {
  double r, g, b;
};

// A colour of the given hue (0..1) with the game's dark, saturated look.
rgb_t hueColour(double hue, double value) {
  auto channel = [&](double offset) {
    // Three ramps shifted against each other around the colour wheel. For hue 0 the offsets 0, 4
    // and 2 give 2, 0 and 0, clamped to 1, 0 and 0: pure red, then scaled by value.
    const double x = std::fabs(std::fmod(hue * 6.0 + offset, 6.0) - 3.0) - 1.0;
    return std::clamp(x, 0.0, 1.0) * value;
  };
  return {channel(0.0), channel(4.0), channel(2.0)};
}

}  // namespace

std::pair<int, int> JacketMaker::headerSize(const std::vector<uint8_t>& b) {
  if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    // Capped before the cast, so a huge claimed side stays positive and is turned down by the
    // caller's limits instead of becoming negative.
    return {static_cast<int>(std::min<uint32_t>(readBig(b, 16, 4), INT32_MAX)),
            static_cast<int>(std::min<uint32_t>(readBig(b, 20, 4), INT32_MAX))};
  }
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return jpegSize(b);
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    const auto width = static_cast<int32_t>(readLittle32(b, 18));
    const auto height = static_cast<int32_t>(readLittle32(b, 22));  // negative: stored top-down
    // The absolute value of INT32_MIN does not fit an int, so it is ruled out before std::abs.
    if (width == INT32_MIN || height == INT32_MIN) return {0, 0};
    return {std::abs(width), std::abs(height)};
  }
  return {0, 0};
}

std::vector<uint8_t> JacketMaker::fromPicture(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || bytes.size() > INT32_MAX) return {};
  const auto [width, height] = headerSize(bytes);
  // Both limits are needed: 16384 x 16384 passes the side check but has about 268 million pixels.
  if (width <= 0 || height <= 0 || width > MAX_SOURCE_SIDE || height > MAX_SOURCE_SIDE ||
      int64_t{width} * height > MAX_SOURCE_PIXELS) {
    engine::log(TAG, "background picture not used: not a PNG, JPEG or BMP of a size we decode (%d x %d)", width,
                height);
    return {};
  }
  initCodecs();
  Surface loaded = surfaceOf(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!loaded || loaded->w <= 0 || loaded->h <= 0) {
    engine::log(TAG, "background picture not used: %s", SDL_GetError());
    return {};
  }
  Surface converted = surfaceOf(SDL_ConvertSurfaceFormat(loaded.get(), WORKING_FORMAT, 0));
  Surface jacket = converted ? scaledSquare(converted.get()) : surfaceOf(nullptr);
  return jacket ? encodeJpeg(jacket.get()) : std::vector<uint8_t>();
}

std::vector<uint8_t> JacketMaker::generate(const std::string& title, int side) {
  if (side <= 0 || side > SIZE) return {};
  initCodecs();
  Surface jacket = blank(side, side);
  if (!jacket || SDL_LockSurface(jacket.get()) != 0) return {};
  uint64_t hash = titleHash(title);
  auto next = [&hash] {
    hash = hash * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits are what a double holds exactly, so the result is at least 0 and below 1.
    return static_cast<double>(hash >> 11) / static_cast<double>(1ull << 53);
  };
  const double hue = next();
  const rgb_t from = hueColour(hue, 0.85);
  const rgb_t to = hueColour(std::fmod(hue + 0.25 + 0.25 * next(), 1.0), 0.30);
  struct ring_t {
    double x, y, radius, width;
  };
  ring_t rings[4];
  // Placed on the 400-pixel grid and scaled, so a title looks the same at every size.
  const double scale = static_cast<double>(side) / SIZE;
  for (ring_t& ring : rings) {
    // Braces evaluate from left to right, which fixes the order of the draws. Adding or reordering
    // a next() call changes the picture of every title.
    ring = {next() * SIZE * scale, next() * SIZE * scale, (40 + next() * 160) * scale, (6 + next() * 18) * scale};
  }

  auto* pixels = static_cast<uint8_t*>(jacket->pixels);
  for (int y = 0; y < side; ++y) {
    // Rows are found by pitch, in bytes, since a surface's rows may be padded beyond four bytes
    // per pixel.
    auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * jacket->pitch);
    for (int x = 0; x < side; ++x) {
      const double t = (x + y) / (2.0 * side);
      double light = 0;
      for (const ring_t& ring : rings) {
        // The distance to the ring's line, not its centre. The light falls from 0.35 on the line
        // to 0 at ring.width away, and overlapping rings add up.
        const double d = std::fabs(std::hypot(x - ring.x, y - ring.y) - ring.radius);
        light += std::clamp(1.0 - d / ring.width, 0.0, 1.0) * 0.35;
      }
      auto channel = [&](double a, double b) {
        const double value = a + (b - a) * t;
        // Light moves the colour towards white: a value of 0.30 under a light of 0.35 becomes 0.30
        // + 0.70 * 0.35 = 0.545, stored as 139.
        return static_cast<uint32_t>(std::lround(std::clamp(value + (1.0 - value) * light, 0.0, 1.0) * 255));
      };
      row[x] = SDL_MapRGB(jacket->format, static_cast<Uint8>(channel(from.r, to.r)),
                          static_cast<Uint8>(channel(from.g, to.g)), static_cast<Uint8>(channel(from.b, to.b)));
    }
  }
  SDL_UnlockSurface(jacket.get());
  return encodeJpeg(jacket.get());
}

}  // namespace library
