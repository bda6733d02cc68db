// FontMatch.h: fontconfig's best font file for a pattern. The game's font settings
// (FontLocator) and the content tool's pictures both find their fonts here; it needs
// nothing but fontconfig, so the tool compiles it without linking the engine.
// One call at a time: the game asks on its main thread, the tool once.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct FontFile {
  std::string path;
  int index = 0;  // face inside a collection (.ttc)

  bool operator==(const FontFile& other) const { return path == other.path && index == other.index; }
};

// The pattern of the game's default text font: one that has Japanese glyphs.
inline constexpr const char* kJapaneseFontPattern = ":lang=ja";

// fontconfig's best match of a pattern (":lang=ja", "IPAGothic"); none when it finds no file.
std::optional<FontFile> matchFont(const std::string& pattern);
// The regular face of exactly this family ("Noto Sans"); none when fontconfig would
// only offer a substitute of another family.
std::optional<FontFile> matchFamily(const std::string& family);

}  // namespace engine
