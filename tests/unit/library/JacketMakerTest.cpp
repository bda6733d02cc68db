// JacketMakerTest.cpp: background pictures cut and scaled to a jacket, and the drawn ones.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/Log.h"
#include "library/JacketMaker.h"
#include "support/ChartSetMaker.h"

using library::JacketMaker;

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface decode(const std::vector<uint8_t>& bytes) {
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  SDL_Surface* converted = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
  SDL_FreeSurface(loaded);
  return Surface(converted, &SDL_FreeSurface);
}

SDL_Color pixel(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
  SDL_Color c{};
  SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[x], surface->format, &c.r, &c.g, &c.b);
  return c;
}

}  // namespace

TEST(JacketMaker, AWidePictureIsCutToItsCentreSquare) {
  // 1920 x 1080 with red outer bars of 420 pixels: the centre 1080 square is all blue.
  const auto jacket = decode(JacketMaker::fromPicture(testing_support::makePicturePng(1920, 1080, 420)));
  ASSERT_TRUE(jacket);
  EXPECT_EQ(jacket->w, JacketMaker::SIZE);
  EXPECT_EQ(jacket->h, JacketMaker::SIZE);
  for (int x : {0, 1, 200, 398, 399}) {
    const SDL_Color c = pixel(jacket.get(), x, 200);
    EXPECT_GT(c.b, 180) << "x=" << x;
    EXPECT_LT(c.r, 60) << "x=" << x;
  }
}

TEST(JacketMaker, BytesThatAreNoSensiblePictureGiveNone) {
  engine::setLogQuiet(true);
  EXPECT_TRUE(JacketMaker::fromPicture(testing_support::bytesOf("not a picture at all")).empty());
  // A PNG header claiming 100000 x 100000 pixels is refused before anything is decoded.
  std::vector<uint8_t> huge = testing_support::makePicturePng(4, 4);
  ASSERT_GE(huge.size(), 24u);
  huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;  // width 100000
  huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;  // height 100000
  EXPECT_EQ(JacketMaker::headerSize(huge), std::make_pair(100000, 100000));
  EXPECT_TRUE(JacketMaker::fromPicture(huge).empty());
  // Cut short after its header: a picture of a sensible size that does not decode.
  std::vector<uint8_t> cut = testing_support::makePicturePng(64, 64);
  cut.resize(40);
  EXPECT_TRUE(JacketMaker::fromPicture(cut).empty());
  engine::setLogQuiet(false);
}

TEST(JacketMaker, ADrawnJacketDependsOnTheTitleAlone) {
  const auto first = JacketMaker::generate("Harbour Tone");
  EXPECT_EQ(JacketMaker::generate("Harbour Tone"), first);
  EXPECT_NE(JacketMaker::generate("港の灯り"), first);
  const auto jacket = decode(first);
  ASSERT_TRUE(jacket);
  EXPECT_EQ(jacket->w, JacketMaker::SIZE);
  EXPECT_EQ(jacket->h, JacketMaker::SIZE);
}
