// ContentDigest.h: SHA-256 of file contents as hex, what a set is recognised by when it is
// imported again. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace library {

class ContentDigest {
 public:
  // 64 lowercase hex digits; "" when the digest cannot be made.
  static std::string sha256Hex(const uint8_t* data, size_t size);
  static std::string sha256Hex(std::string_view text) {
    return sha256Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
};

}  // namespace library
