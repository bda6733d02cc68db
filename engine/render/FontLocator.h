// FontLocator.h: which font file the game draws its text with. The first that
// names a usable font wins: the --font option, KORUMELI_FONT, the FONT build
// setting, then a Japanese-capable font found through fontconfig.
// A setting may be a file path or a fontconfig name ("IPAGothic", "Noto Sans CJK JP").
#pragma once

#include <optional>
#include <string>

#include "render/FontMatch.h"

namespace engine {

class FontLocator {
 public:
  static std::optional<FontFile> resolve(const std::string& optionValue);
};

}  // namespace engine
