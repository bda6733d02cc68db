// FontLocator.h: which font file the game draws its text with. The first that
// names a usable font wins: the --font option, KORUMELI_FONT, the FONT build
// setting, then a Japanese-capable font found through fontconfig.
// A setting may be a file path or a fontconfig name ("IPAGothic", "Noto Sans CJK JP").
#pragma once

#include <optional>
#include <string>

namespace engine {

struct FontFile {
  std::string path;
  int index = 0;  // face inside a collection (.ttc)
};

class FontLocator {
 public:
  static std::optional<FontFile> resolve(const std::string& optionValue);
  // fontconfig's best match of a pattern (":lang=ja", "IPAGothic"); none when it finds no file.
  static std::optional<FontFile> match(const std::string& pattern);
};

}  // namespace engine
