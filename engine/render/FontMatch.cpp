// FontMatch.cpp: one fontconfig look-up.
#include "render/FontMatch.h"

#include <fontconfig/fontconfig.h>

namespace engine {

std::optional<FontFile> matchFont(const std::string& pattern) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return std::nullopt;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return std::nullopt;
  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  int index = 0;
  if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    file = FontFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(found);
  return file;
}

}  // namespace engine
