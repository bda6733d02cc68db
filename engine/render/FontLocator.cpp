// FontLocator.cpp: the font settings, each tried as a file path and then through fontconfig.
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
  if (auto matched = matchFont(value)) return matched;
  log("RENDER", "font %s from %s not found; trying the next setting", value.c_str(), origin);
  return std::nullopt;
}

}  // namespace

std::optional<FontFile> FontLocator::resolve(const std::string& optionValue) {
  if (auto f = fromSetting(optionValue, "--font")) return f;
  const char* env = std::getenv("KORUMELI_FONT");
  if (auto f = fromSetting(env ? env : "", "KORUMELI_FONT")) return f;
  if (auto f = fromSetting(build_settings::FONT, "the build setting")) return f;
  auto f = matchFont(kJapaneseFontPattern);
  if (!f) log("RENDER", "fontconfig found no Japanese-capable font");
  return f;
}

}  // namespace engine
