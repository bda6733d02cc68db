// FontLocatorTest.cpp: the font setting chain ends at a Japanese-capable font from fontconfig.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>

#include "base/Log.h"
#include "render/FontCache.h"
#include "render/FontLocator.h"

namespace {

using engine::FontLocator;

TEST(FontLocator, DefaultFindsAFontWithJapaneseGlyphs) {
  unsetenv("KORUMELI_FONT");
  auto file = FontLocator::resolve("");
  ASSERT_TRUE(file) << "fonts-ipafont-gothic is a dependency";
  engine::FontCache fonts;
  ASSERT_TRUE(fonts.open(*file));
  EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.at(24), 0x3042));  // あ
  EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.at(24), 0x6F22));  // 漢
}

TEST(FontLocator, SettingsNameAFileOrAFontconfigNameAndBadOnesFallThrough) {
  auto ja = engine::matchFont(engine::kJapaneseFontPattern);
  ASSERT_TRUE(ja);
  auto dejavu = engine::matchFont("DejaVu Sans");
  ASSERT_TRUE(dejavu);

  setenv("KORUMELI_FONT", dejavu->path.c_str(), 1);
  EXPECT_EQ(FontLocator::resolve("")->path, dejavu->path);
  EXPECT_EQ(FontLocator::resolve(ja->path)->path, ja->path);  // the option wins

  engine::setLogQuiet(true);
  setenv("KORUMELI_FONT", "/nonexistent/font.ttf", 1);
  auto fallback = FontLocator::resolve("");
  engine::setLogQuiet(false);
  unsetenv("KORUMELI_FONT");
  ASSERT_TRUE(fallback);
  EXPECT_FALSE(fallback->path.empty());

  engine::FontCache fonts;
  engine::setLogQuiet(true);
  EXPECT_FALSE(fonts.open({"/nonexistent/font.ttf", 0}));
  engine::setLogQuiet(false);
  EXPECT_EQ(fonts.at(20), nullptr);
}

}  // namespace
