// TextBreaksTest.cpp: break opportunities of Latin and Japanese text, the greedy
// line filler with them, malformed UTF-8, and the ellipsis cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextBreaks.h"
#include "base/Utf8.h"

namespace {

using engine::breakLines;
using engine::ellipsize;

// One unit per code point: widths count characters.
float count(const std::string& text) { return static_cast<float>(engine::codePoints(text).size()); }

TEST(TextBreaks, BreakOpportunities) {
  struct Case {
    char32_t before, after;
    bool breaks;
    const char* why;
  } cases[] = {
      {U'a', U'b', false, "inside a word"},
      {U' ', U'b', true, "after a space"},
      {U'a', U' ', false, "before a space: spaces end the line"},
      {U'-', U'b', true, "after a hyphen in a word"},
      {U'a', U'.', false, "before a full stop"},
      {U'あ', U'い', true, "between kana"},
      {U'漢', U'a', true, "from an ideograph to Latin"},
      {U'a', U'字', true, "from Latin to an ideograph"},
      {U'あ', U'。', false, "before 。"},
      {U'あ', U'、', false, "before 、"},
      {U'あ', U'」', false, "before a closing bracket"},
      {U'あ', U'ー', false, "before the prolonged sound mark"},
      {U'あ', U'っ', false, "before a small kana"},
      {U'ア', U'ッ', false, "before a small katakana"},
      {U'「', U'あ', false, "after an opening bracket"},
      {U'あ', U'「', true, "before an opening bracket"},
      {U'。', U'あ', true, "after 。"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::canBreakBetween(c.before, c.after), c.breaks) << c.why;
}

TEST(TextBreaks, LinesKeepWordsAndTheJapaneseRules) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 8, {"one two", "three"}},
      {"one  two", 4, {"one", "two"}},  // the spaces at the break go
      {"abcdefghijkl", 8, {"abcdefgh", "ijkl"}},  // a word wider than the line is cut
      {"あいうえお", 4, {"あいうえ", "お"}},
      {"あいう。えお", 3, {"あい", "う。え", "お"}},  // 。 never starts a line: う goes with it
      {"あい「うえ」お", 3, {"あい", "「う", "え」お"}},  // 「 never ends one, 」 never starts one
      {"データを確認 OK", 6, {"データを確認", "OK"}},
      {"", 5, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(breakLines(c.text, c.width, count), c.lines) << c.text;
}

TEST(TextBreaks, MalformedTextIsKeptWholeAndNeverSplitInsideACharacter) {
  // A comment cut at a byte count ends inside a character; a stray byte sits in the middle.
  const std::string text = std::string("あいう\xff") + "えおかき" + std::string("\xe3\x81", 2);
  const std::vector<engine::CodePoint> points = engine::codePoints(text);
  ASSERT_EQ(points.size(), 10u);  // the two bytes of the cut character count one each
  EXPECT_EQ(points[3].value, 0xFFFDu);
  std::string joined;
  for (const std::string& line : breakLines(text, 3, count)) {
    EXPECT_LE(count(line), 3.0f);
    joined += line;
  }
  EXPECT_EQ(joined, text);
}

TEST(TextBreaks, EllipsisCutsWhatDoesNotFit) {
  EXPECT_EQ(ellipsize("short", 5, count), "short");
  EXPECT_EQ(ellipsize("a longer title", 8, count), "a longe\xE2\x80\xA6");
  EXPECT_EQ(ellipsize("two words", 5, count), "two\xE2\x80\xA6");  // no space before the ellipsis
  EXPECT_EQ(ellipsize("真夜中のハイウェイ", 5, count), "真夜中の\xE2\x80\xA6");
  EXPECT_EQ(ellipsize("abc", 0.5f, count), "");
}

}  // namespace
