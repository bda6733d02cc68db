// FontMatch.cpp: one fontconfig look-up.
#include "render/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace engine {

namespace {

// The best match of a parsed pattern; family, when given, must be among the match's names.
std::optional<FontFile> bestMatch(FcPattern* pat, const char* family) {
  // Both substitutions must come before FcFontMatch: they apply the user's configuration and fill
  // in the properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  // This function takes ownership of pat, so callers must not use or destroy it afterwards.
  FcPatternDestroy(pat);
  if (!found) return std::nullopt;
  bool named = family == nullptr;
  FcChar8* name = nullptr;
  // A font can carry several family names, for instance in different languages, so each is
  // compared, ignoring case, until one fits. The check matters because fontconfig offers its
  // closest font even for a family that is not installed.
  for (int i = 0; !named && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    named = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  int index = 0;
  if (named && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    // The path points into found, so it is copied into a string before found is destroyed below.
    file = FontFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(found);
  return file;
}

}  // namespace

std::optional<FontFile> matchFont(const std::string& pattern) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return std::nullopt;
  return bestMatch(pat, nullptr);
}

std::optional<FontFile> matchFamily(const std::string& family) {
  if (!FcInit()) return std::nullopt;
  FcPattern* pat = FcPatternCreate();
  if (!pat) return std::nullopt;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Regular is a preference that steers the match away from bold or italic files; bestMatch checks
  // only the family.
  FcPatternAddString(pat, FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
  return bestMatch(pat, family.c_str());
}

}  // namespace engine
