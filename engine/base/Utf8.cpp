// Utf8.cpp: a strict decoder (no overlong forms, no surrogates, nothing past U+10FFFF).
#include "base/Utf8.h"

namespace engine {

namespace {
// Decodes text that may be broken: codePoints steps through the bytes by the length decodeUtf8
// reports, which is at least 1, so the walk ends and the offsets run without gaps.
constexpr char32_t kReplacement = 0xFFFD;
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

CodePoint decodeUtf8(const std::string& text, size_t offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  // Starts as the malformed result, which the failing returns below hand back: one byte consumed,
  // so decoding resumes at the very next byte.
  CodePoint cp{kReplacement, offset, 1};
  if (lead < 0x80) {
    cp.value = lead;
    return cp;
  }
  size_t length = 0;
  char32_t value = 0, minimum = 0;
  if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, minimum = 0x80;
  else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, minimum = 0x800;
  else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, minimum = 0x10000;
  else return cp;
  if (offset + length > text.size()) return cp;
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[offset + i]);
    if (!continuation(c)) return cp;
    value = (value << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 gives 0, below 0x80, and the walk makes two
  // replacements of it.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return cp;
  cp.value = value;
  cp.length = length;
  return cp;
}

std::vector<CodePoint> codePoints(const std::string& text) {
  std::vector<CodePoint> points;
  points.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    points.push_back(decodeUtf8(text, i));
    i += points.back().length;
  }
  return points;
}

}  // namespace engine
