// Digest.h: hexadecimal MD5 and SHA-1 of bytes, for file names and catalogue digests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

std::string md5Hex(const std::vector<uint8_t>& bytes);
std::string sha1Hex(const std::vector<uint8_t>& bytes);

}  // namespace content
