// PackageCipher.h: enciphers a music package with Blowfish the way the game deciphers it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The catalogue key with every byte outside printable ASCII (0x21..0x7E) dropped.
std::string filterKey(const std::string& key);

// Blowfish ECB over whole 8-byte blocks, each block read as two little-endian 32-bit
// halves, through the game's own Crypto. The input must be a whole number of blocks (the
// package writer pads the ZIP); empty when it is not, or when the key filters to nothing.
std::vector<uint8_t> encipherPackage(const std::vector<uint8_t>& plain, const std::string& key);

}  // namespace content
