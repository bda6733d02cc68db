// FontRunsTest.cpp: mixed text cut into Latin and Japanese runs, spaces staying in their run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/FontRuns.h"

namespace {

using engine::FontFace;

// The Latin face of these tests has ASCII only.
bool asciiOnly(char32_t c) { return c < 0x80; }

std::vector<std::string> runTexts(const std::string& text, std::vector<FontFace>* faces = nullptr) {
  std::vector<std::string> out;
  for (const engine::FontRun& run : engine::splitFontRuns(text, asciiOnly)) {
    out.push_back(text.substr(run.offset, run.length));
    if (faces) faces->push_back(run.face);
  }
  return out;
}

TEST(FontRuns, ScriptsSplitAndSpacesJoinTheirRun) {
  std::vector<FontFace> faces;
  EXPECT_EQ(runTexts("  Score スコア 100点", &faces), (std::vector<std::string>{"  Score ", "スコア ", "100", "点"}));
  EXPECT_EQ(faces, (std::vector<FontFace>{FontFace::Latin, FontFace::Japanese, FontFace::Latin, FontFace::Japanese}));
  EXPECT_EQ(runTexts("KORUMELI"), std::vector<std::string>{"KORUMELI"});
  EXPECT_EQ(runTexts("   "), std::vector<std::string>{"   "});
  EXPECT_TRUE(runTexts("").empty());
}

TEST(FontRuns, WhatTheLatinFaceLacksGoesToTheJapaneseFace) {
  std::vector<FontFace> faces;
  EXPECT_EQ(runTexts("\xE2\x97\x80 Back", &faces), (std::vector<std::string>{"\xE2\x97\x80 ", "Back"}));  // ◀
  EXPECT_EQ(faces.front(), FontFace::Japanese);
  // A malformed byte is a character of its own and stays in the text.
  const std::string broken = std::string("ab\xff") + "cd";
  std::string joined;
  for (const std::string& run : runTexts(broken)) joined += run;
  EXPECT_EQ(joined, broken);
}

}  // namespace
