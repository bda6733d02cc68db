// BlendScratchTest.cpp: on the software renderer, a turned see-through or tinted
// picture drawn through the blend scratch looks like the same quad filled as
// triangles, clip included.
#include <gtest/gtest.h>

#include "ReferencePictures.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "support/SurfaceCompare.h"

namespace {

using engine::Affine2D;
using engine::Fill;
using engine::Rgba;

// Draws the same turned picture twice, by drawTexture and as a textured mesh, and requires the two
// frames to match. The fixture sets up a headless renderer and a texture with three levels of
// alpha. begin starts a frame with a striped background, the test draws on the canvas it returns,
// and end closes the frame and reads it back as a surface that the test must free.
constexpr Rgba kNavy{16, 24, 48, 255};

class BlendScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    // Rings of alpha 255, 160 and 0, so that blending shows wherever it goes wrong.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 232, 184, 48, 255));
    // In the 40 pixel picture this leaves an opaque border 6 wide, a translucent ring 8 wide and a
    // clear hole of 12 by 12.
    SDL_Rect middle{6, 6, 28, 28}, inner{14, 14, 12, 12};
    SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 48, 200, 232, 160));
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    picture = renderer.textures().add("rings.png", s);
    SDL_FreeSurface(s);
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->isOpaque());
  }

  // A striped background, so that a wrong blend cannot hide behind a flat colour.
  engine::Canvas& begin() {
    engine::Canvas& canvas = renderer.beginFrame(kNavy);
    for (int i = 0; i < 12; ++i) {
      // Stripes 40 wide start 80 apart, from x 0 to 880. Red climbs by 20 a stripe to 220, which
      // still fits the byte.
      canvas.fillRect({}, {80.0f * i, 0, 40, 540}, Fill::solid({static_cast<uint8_t>(20 * i), 90, 140, 255}));
    }
    return canvas;
  }

  SDL_Surface* end() {
    renderer.endFrame();
    return renderer.readFrame();
  }

  engine::Renderer renderer;
  const engine::Texture* picture = nullptr;
};

TEST_F(BlendScratchTest, TurnedPicturesLookLikeTheirTriangles) {
  struct Turned {
    float degrees, scale, opacity;
    Rgba tint;
    bool clipped;
  } cases[] = {
      {30, 3.0f, 1.0f, {255, 255, 255, 255}, false},
      {-72, 5.0f, 0.6f, {255, 160, 160, 255}, false},
      {15, 4.0f, 1.0f, {200, 255, 120, 200}, true},
      {135, 2.5f, 0.8f, {255, 255, 255, 255}, true},
  };
  // Centred on the origin, so that turning and scaling happen about the picture's middle before it
  // is moved to (470, 260).
  const engine::RectF box{-20, -20, 40, 40};
  for (const Turned& c : cases) {
    Affine2D place = Affine2D::translation(470, 260) * Affine2D::rotation(c.degrees) *
                     Affine2D::scaling(c.scale, c.scale);
    auto draw = [&](bool asMesh) {
      engine::Canvas& canvas = begin();
      // The clip holds the picture's centre but cuts its sides. At scale 4 and 15 degrees the
      // picture reaches about 98 pixels left of 470, to 372, while the clip begins at 431.
      if (c.clipped) canvas.pushClip({}, {431, 203, 97, 161});
      if (asMesh) {
        engine::Mesh quad;
        // One cell by one gives two triangles over the same box and the full texture, the plain
        // reference for drawTexture.
        engine::MeshBuilder::addTexturedGrid(quad, box, {0, 0, 1, 1}, c.tint, 1, 1);
        canvas.drawMesh(quad, place, picture, c.opacity);
      } else {
        canvas.drawTexture(place, *picture, box, c.tint, c.opacity);
      }
      if (c.clipped) canvas.popClip();
      return end();
    };
    // The comma runs begin for its stripes, drops the canvas and keeps the frame from end: the
    // background alone.
    SDL_Surface* background = (begin(), end());
    SDL_Surface* turned = draw(false);
    SDL_Surface* triangles = draw(true);
    // Two frames with nothing drawn would also match each other, so the picture must first stand
    // out from the background.
    EXPECT_GT(testing_support::compareSurfaces(turned, background, 8).differing, 1000) << c.degrees << " drew nothing";
    // A channel may be 2 apart, which leaves room for rounding between the two paths; not one
    // pixel may exceed that.
    testing_support::SurfaceDifference d = testing_support::compareSurfaces(turned, triangles, 2);
    EXPECT_EQ(d.differing, 0) << c.degrees << ": max channel difference " << d.maxChannel;
    SDL_FreeSurface(background);
    SDL_FreeSurface(turned);
    SDL_FreeSurface(triangles);
  }
}

}  // namespace
