// TextFoldingTest.cpp: the spellings a search treats as one: widths, kana, case, sound
// marks and spaces, and the text that must pass unchanged.
#include <gtest/gtest.h>

#include "data/TextFolding.h"

namespace {

TEST(TextFolding, SpellingsOfOneTextFoldAlike) {
  struct Case {
    const char* text;
    const char* folded;
  } cases[] = {
      {"ＡＢＣ１２３！", "abc123!"},             // full-width ASCII
      {"Ｄｒｅａｍ～", "dream~"},
      {"Hello\u3000World", "hello world"},        // an ideographic space
      {"  a \t\u00A0 b  ", "a b"},                // runs of any space, none at the ends
      {"カタカナ", "かたかな"},                   // katakana as hiragana
      {"ﾃｽﾄｰ･｢ｶｷ｣", "てすとー・「かき」"},        // half-width katakana and punctuation
      {"ｶﾞｷﾞｸﾞ", "がぎぐ"},                       // half-width voiced marks join their kana
      {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "ぱぴぷぺぽ"},
      {"ｳﾞ", "ゔ"},  {"ヴ", "ゔ"},  {"ヵヶ", "ゕゖ"},  {"ヽヾ", "ゝゞ"},
      {"か\u3099は\u309A", "がぱ"},               // combining marks (decomposed text)
      {"か゛は゜", "がぱ"},                       // spacing marks
      {"ま゛", "ま\u3099"},                       // no voiced ま: the mark stays
      {"ヷ", "わ\u3099"},  {"ﾜﾞ", "わ\u3099"},  {"ワ゛", "わ\u3099"},
      {"か ゛", "か \u3099"},                     // a space keeps them apart
      {"ÀÉÎÕÜÝ", "àéîõüý"},  {"ŁÓDŹ Ÿ", "łódź ÿ"},  {"Straße", "straße"},
      {"×÷", "×÷"},                               // not letters
      {"漢字と♪", "漢字と♪"},  {"", ""},  {"   ", ""},
      {"a\xFF" "b", "a\xFF" "b"},                  // bytes that are not UTF-8 pass alone
      {"\xE3\x81", "\xE3\x81"},                    // a cut sequence
      {"\xC0\xAF", "\xC0\xAF"},                    // an overlong "/"
  };
  for (const Case& c : cases) EXPECT_EQ(TextFolding::fold(c.text), c.folded) << c.text;
}

TEST(TextFolding, HalfWidthKatakanaTableMatchesTheFullWidthRow) {
  // Every half-width kana folds as its full-width spelling does.
  const char* half = "ｦｧｨｩｪｫｬｭｮｯｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ";
  const char* full = "ヲァィゥェォャュョッアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
  EXPECT_EQ(TextFolding::fold(half), TextFolding::fold(full));
  EXPECT_EQ(TextFolding::fold(full),
            "をぁぃぅぇぉゃゅょっあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわん");
}

}  // namespace
