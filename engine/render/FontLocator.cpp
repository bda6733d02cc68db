// FontLocator.cpp: font settings and fontconfig look-ups.
#include "render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>

#include "BuildSettings.h"
#include "base/Log.h"

namespace engine {

namespace {

constexpr const char* kDefaultPattern = ":lang=ja";

std::optional<FontFile> fromSetting(const std::string& value, const char* origin) {
  if (value.empty()) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::is_regular_file(value, ec)) return FontFile{value, 0};
  if (auto matched = FontLocator::match(value)) return matched;
  log("RENDER", "font %s from %s not found; trying the next setting", value.c_str(), origin);
  return std::nullopt;
}

}  // namespace

std::optional<FontFile> FontLocator::match(const std::string& pattern) {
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

std::optional<FontFile> FontLocator::resolve(const std::string& optionValue) {
  if (auto f = fromSetting(optionValue, "--font")) return f;
  const char* env = std::getenv("KORUMELI_FONT");
  if (auto f = fromSetting(env ? env : "", "KORUMELI_FONT")) return f;
  if (auto f = fromSetting(build_settings::FONT, "the build setting")) return f;
  auto f = match(kDefaultPattern);
  if (!f) log("RENDER", "fontconfig found no Japanese-capable font");
  return f;
}

}  // namespace engine
