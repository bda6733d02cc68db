// FontLocatorTest.cpp: the font setting chain (one face for everything) and the two
// default faces, Latin and Japanese, from fontconfig.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>

#include "base/Log.h"
#include "render/FontCache.h"
#include "render/FontLocator.h"

namespace {

using engine::FontFace;
using engine::FontLocator;

// Follows a font choice from FontLocator's settings and defaults to the faces FontCache opens. The
// option given to resolve comes first, then KORUMELI_FONT, then a default pair of a Latin and a
// Japanese face. The variable belongs to the whole process, so the tests clear it before checking
// defaults and after changing it. The results depend on the fonts installed on the machine.
TEST(FontLocator, DefaultsAreAProportionalLatinFaceAndAJapaneseFace) {
  unsetenv("KORUMELI_FONT");
  auto faces = FontLocator::resolve("");
  ASSERT_TRUE(faces) << "fonts-ipafont-gothic is a dependency";
  EXPECT_NE(faces->japanese.path.find("ipagp"), std::string::npos) << faces->japanese.path;
  EXPECT_NE(faces->latin.path.find("NotoSans-Regular"), std::string::npos) << "fonts-noto-core: " << faces->latin.path;
  engine::FontCache fonts;
  ASSERT_TRUE(fonts.open(*faces));
  EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.at(24), 0x3042));  // あ
  EXPECT_TRUE(TTF_GlyphIsProvided32(fonts.at(24), 0x6F22));  // 漢
  EXPECT_FALSE(TTF_FontFaceIsFixedWidth(fonts.at(24, FontFace::Latin)));
  // One side is made a std::string so that the names are compared by content; two char pointers
  // would compare addresses.
  EXPECT_NE(TTF_FontFaceFamilyName(fonts.at(24, FontFace::Latin)), std::string(TTF_FontFaceFamilyName(fonts.at(24))));
  EXPECT_TRUE(fonts.latinHas(U'A'));
  EXPECT_FALSE(fonts.latinHas(U'あ'));
}

TEST(FontLocator, FamilyMatchRefusesASubstitute) {
  EXPECT_TRUE(engine::matchFamily("DejaVu Sans"));
  // Fontconfig answers an unknown family with its nearest font, so a match counts only when the
  // family found is the one asked for.
  EXPECT_FALSE(engine::matchFamily("No Such Family Korumeli"));
}

TEST(FontLocator, SettingsNameOneFaceForAllTextAndBadOnesFallThrough) {
  auto ja = engine::matchFont(engine::kJapaneseFontPattern);
  ASSERT_TRUE(ja);
  auto dejavu = engine::matchFont("DejaVu Sans");
  ASSERT_TRUE(dejavu);

  setenv("KORUMELI_FONT", dejavu->path.c_str(), 1);
  // An empty option lets the variable decide, and its one file serves as the Japanese face as well
  // as the Latin one.
  EXPECT_EQ(FontLocator::resolve("")->japanese, *dejavu);
  EXPECT_TRUE(FontLocator::resolve("")->single());
  EXPECT_EQ(FontLocator::resolve(ja->path)->latin, *ja);  // the option wins
  // A setting may be a family name as well as a file path, and the option still beats the variable
  // set above.
  EXPECT_TRUE(FontLocator::resolve("IPAGothic")->single());

  // A bad path and a bad family name both fall through to the default pair, which is why single()
  // must be false.
  for (const char* bad : {"/nonexistent/font.ttf", "No Such Family Korumeli"}) {
    engine::setLogQuiet(true);
    setenv("KORUMELI_FONT", bad, 1);
    auto fallback = FontLocator::resolve("");
    engine::setLogQuiet(false);
    ASSERT_TRUE(fallback) << bad;
    EXPECT_FALSE(fallback->single()) << bad;  // the defaults
  }
  unsetenv("KORUMELI_FONT");

  engine::FontCache fonts;
  engine::setLogQuiet(true);
  EXPECT_FALSE(fonts.open(engine::FontFile{"/nonexistent/font.ttf", 0}));
  engine::setLogQuiet(false);
  // After a failed open the cache holds no face, and at() answers null.
  EXPECT_EQ(fonts.at(20), nullptr);
  // A Latin face that does not open leaves the Japanese face for everything.
  engine::setLogQuiet(true);
  ASSERT_TRUE(fonts.open(engine::FontFaces{{"/nonexistent/font.ttf", 0}, *ja}));
  engine::setLogQuiet(false);
  EXPECT_TRUE(fonts.single());
  // With the Latin face missing, a request for it gets the Japanese one and not null, so callers
  // can draw either way.
  EXPECT_NE(fonts.at(20, FontFace::Latin), nullptr);
}

}  // namespace
