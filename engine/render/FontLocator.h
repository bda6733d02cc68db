// FontLocator.h: which font files the game draws its text with. The first that
// names a usable font wins: the --font option, KORUMELI_FONT, the FONT build
// setting; such a setting is the one face for all text. Without one, each script
// gets its own face: Latin text (and anything else the Latin face has) Noto Sans,
// Japanese text IPA P Gothic, a proportional Japanese face drawn to sit beside it;
// either missing, the other face serves alone, and with neither any
// Japanese-capable font fontconfig finds.
// A setting may be a file path, an installed family ("IPAGothic", "Noto Sans CJK JP")
// or a fontconfig pattern (":lang=ja").
#pragma once

#include <optional>
#include <string>

#include "render/FontMatch.h"

namespace engine {

struct FontFaces {
  FontFile latin;     // Latin, Greek, Cyrillic, symbols: whatever this face has
  FontFile japanese;  // kana, kanji, CJK punctuation and full-width forms; what the Latin face lacks
  bool single() const { return latin == japanese; }
};

class FontLocator {
 public:
  static constexpr const char* kLatinFamily = "Noto Sans";
  static constexpr const char* kJapaneseFamily = "IPAPGothic";

  static std::optional<FontFaces> resolve(const std::string& optionValue);
};

}  // namespace engine
