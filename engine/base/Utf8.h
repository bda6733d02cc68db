// Utf8.h: walking UTF-8 text by code point. Text from outside (titles, comments cut
// at a byte count) may be malformed: a byte that starts no valid sequence is one
// code point of its own (U+FFFD), so a walk always moves on and never splits bytes
// that belong together.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct CodePoint {
  char32_t value = 0;  // U+FFFD for a malformed byte
  size_t offset = 0;   // first byte in the text
  size_t length = 1;   // bytes, 1..4
};

// The code point that starts at byte `offset` (< text.size()).
CodePoint decodeUtf8(const std::string& text, size_t offset);
// Every code point of the text, in order.
std::vector<CodePoint> codePoints(const std::string& text);

}  // namespace engine
