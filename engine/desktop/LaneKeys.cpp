// LaneKeys.cpp: parsing and resolving the lane key setting.
#include "desktop/LaneKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "BuildSettings.h"
#include "base/Log.h"

namespace engine {

namespace {

// Turns a comma list of key names into seven SDL key codes and back, and picks which list applies.
// A setting passes through fromSetting(), which skips an unset one silently and logs one that
// parse() refuses, so the next source in line is tried. Parsing is all or nothing: one unknown,
// repeated, missing or extra name rejects the whole list. No state is kept between calls.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::optional<LaneKeys::Keys> fromSetting(const char* value, const char* origin) {
  if (!value || !*value) return std::nullopt;
  auto keys = LaneKeys::parse(value);
  if (!keys) log("INPUT", "lane keys \"%s\" from %s are not seven distinct key names; ignored", value, origin);
  return keys;
}

}  // namespace

std::optional<LaneKeys::Keys> LaneKeys::parse(const std::string& list) {
  Keys keys{};
  size_t count = 0, start = 0;
  // The <= gives an empty last entry its own pass: in "s,d," start reaches 4, the size, and the
  // empty name rejects the list.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (count == keys.size()) return std::nullopt;
    std::string name = trimmed(list.substr(start, comma - start));
    SDL_Keycode key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return std::nullopt;
    // Only the first count slots are searched, as the rest still hold zeros.
    if (std::find(keys.begin(), keys.begin() + count, key) != keys.begin() + count) return std::nullopt;
    keys[count++] = key;
    start = comma + 1;
  }
  if (count != keys.size()) return std::nullopt;
  return keys;
}

std::optional<LaneKeys::Keys> LaneKeys::resolveGiven(const std::string& optionValue) {
  if (auto k = fromSetting(optionValue.c_str(), "--lane-keys")) return k;
  return fromSetting(std::getenv("KORUMELI_LANE_KEYS"), "KORUMELI_LANE_KEYS");
}

LaneKeys::Keys LaneKeys::defaults() {
  if (auto k = fromSetting(build_settings::LANE_KEYS, "the build setting")) return *k;
  // The result is dereferenced unchecked, so kDefault must remain a list that parse() accepts.
  return *parse(kDefault);
}

LaneKeys::Keys LaneKeys::resolve(const std::string& optionValue) { return resolveGiven(optionValue).value_or(defaults()); }

std::string LaneKeys::format(const Keys& keys) {
  std::string list;
  for (SDL_Keycode key : keys) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

}  // namespace engine
