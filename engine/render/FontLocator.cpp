// FontLocator.cpp: the font settings, each tried as a file path and then through
// fontconfig, then the two default faces.
#include "render/FontLocator.h"

#include <cstdlib>
#include <filesystem>

#include "BuildSettings.h"
#include "base/Log.h"

namespace engine {

namespace {

std::optional<FontFile> fromSetting(const std::string& value, const char* origin) {
  if (value.empty()) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::is_regular_file(value, ec)) return FontFile{value, 0};
  // A family must be installed (fontconfig would offer any font for a typo); a
  // pattern (":lang=ja", "Noto Sans:bold") takes fontconfig's best match.
  if (value.find('/') == std::string::npos) {
    auto matched = value.find(':') == std::string::npos ? matchFamily(value) : matchFont(value);
    if (matched) return matched;
  }
  log("RENDER", "font %s from %s not found; trying the next setting", value.c_str(), origin);
  return std::nullopt;
}

FontFaces both(const FontFile& file) { return {file, file}; }

}  // namespace

std::optional<FontFaces> FontLocator::resolve(const std::string& optionValue) {
  if (auto f = fromSetting(optionValue, "--font")) return both(*f);
  const char* env = std::getenv("KORUMELI_FONT");
  if (auto f = fromSetting(env ? env : "", "KORUMELI_FONT")) return both(*f);
  if (auto f = fromSetting(build_settings::FONT, "the build setting")) return both(*f);
  auto latin = matchFamily(kLatinFamily);
  auto japanese = matchFamily(kJapaneseFamily);
  if (!japanese) japanese = matchFont(kJapaneseFontPattern);
  if (latin && japanese) return FontFaces{*latin, *japanese};
  if (japanese || latin) {
    log("RENDER", "font %s not found: one face draws every script", japanese ? kLatinFamily : kJapaneseFamily);
    return both(japanese ? *japanese : *latin);
  }
  log("RENDER", "fontconfig found no Japanese-capable font");
  return std::nullopt;
}

}  // namespace engine
