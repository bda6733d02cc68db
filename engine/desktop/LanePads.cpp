// LanePads.cpp: reading and writing the controller bindings' text form.
#include "desktop/LanePads.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// Converts controller bindings between text and pad_control_t, one control or a list of seven at a
// time. Reading a control splits off the GUID, then a kind letter, an index and a suffix whose
// form depends on the kind; writing puts the same parts together. A bad control costs only its own
// lane, unlike a bad name in a key list. This table serves both directions, so a hat letter is
// read and written alike.
constexpr std::pair<char, int> kHatLetters[] = {
    {'u', SDL_HAT_UP}, {'r', SDL_HAT_RIGHT}, {'d', SDL_HAT_DOWN}, {'l', SDL_HAT_LEFT}};

bool isGuid(const std::string& s) {
  if (s.size() != 32) return false;
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

// The decimal number at the front of s (at most 3 digits) and what follows it.
bool splitIndex(const std::string& s, int* index, std::string* rest) {
  // Stopping at three digits keeps the index within 0 to 999. A fourth digit stays in rest, so
  // "b1234" gives 123 and "4", which parseControl() refuses for a button.
  size_t n = 0;
  while (n < s.size() && n < 3 && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
  if (n == 0) return false;
  *index = std::atoi(s.substr(0, n).c_str());
  *rest = s.substr(n);
  return true;
}

}  // namespace

std::optional<pad_control_t> LanePads::parseControl(const std::string& text) {
  const size_t colon = text.find(':');
  // At least the kind letter must follow the colon. If nothing follows the letter, the substr
  // below is empty and splitIndex() fails.
  if (colon == std::string::npos || colon + 2 > text.size()) return std::nullopt;
  pad_control_t control;
  control.guid = text.substr(0, colon);
  if (!isGuid(control.guid)) return std::nullopt;
  const char kind = text[colon + 1];
  std::string rest;
  if (!splitIndex(text.substr(colon + 2), &control.index, &rest)) return std::nullopt;
  if (kind == 'b' && rest.empty()) {
    control.kind = pad_control_t::Kind::Button;
  } else if ((kind == 'a' || kind == 't') && (rest == "+" || rest == "-")) {
    control.kind = kind == 'a' ? pad_control_t::Kind::Axis : pad_control_t::Kind::Turntable;
    control.direction = rest == "+" ? 1 : -1;
  } else if (kind == 'h' && rest.size() == 1) {
    for (const auto& [letter, bit] : kHatLetters)
      if (rest[0] == letter) control.direction = bit;
    // Zero is the unset direction, so it means the letter matched no entry of the table.
    if (control.direction == 0) return std::nullopt;
    control.kind = pad_control_t::Kind::Hat;
  } else {
    return std::nullopt;
  }
  return control;
}

std::string LanePads::formatControl(const pad_control_t& control) {
  const std::string head = control.guid + ":";
  const std::string index = std::to_string(control.index);
  switch (control.kind) {
    case pad_control_t::Kind::None: return "";
    case pad_control_t::Kind::Button: return head + "b" + index;
    case pad_control_t::Kind::Axis: return head + "a" + index + (control.direction > 0 ? "+" : "-");
    case pad_control_t::Kind::Turntable: return head + "t" + index + (control.direction > 0 ? "+" : "-");
    case pad_control_t::Kind::Hat:
      for (const auto& [letter, bit] : kHatLetters)
        if (control.direction == bit) return head + "h" + index + letter;
      return "";
  }
  return "";
}

LanePads::Bindings LanePads::parse(const std::string& list) {
  Bindings bindings{};
  size_t start = 0;
  for (pad_control_t& lane : bindings) {
    // Entries have run out; the lanes left keep Kind::None.
    if (start > list.size()) break;
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // A refused entry still uses up its place, so later controls stay on their own lanes.
    if (auto control = parseControl(list.substr(start, comma - start))) lane = *control;
    start = comma + 1;
  }
  return bindings;
}

std::string LanePads::format(const Bindings& bindings) {
  std::string list;
  for (size_t k = 0; k < bindings.size(); ++k) {
    if (k) list += ',';
    list += formatControl(bindings[k]);
  }
  return list;
}

}  // namespace engine
