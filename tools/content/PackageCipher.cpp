// PackageCipher.cpp: the game's own Blowfish (little-endian halves) after the game's key filter.
#include "PackageCipher.h"

#include "platform/Crypto.h"

namespace content {

// Reduces a key to its usable characters and enciphers a package into a new buffer of equal size.
// encipherPackage filters the key itself, so "AB 1" and "AB1" give the same bytes.
std::string filterKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u <= 0x7E) out.push_back(c);
  }
  return out;
}

std::vector<uint8_t> encipherPackage(const std::vector<uint8_t>& plain, const std::string& key) {
  const std::string k = filterKey(key);
  std::vector<uint8_t> out(plain.size());
  const int size = static_cast<int>(plain.size());
  const int done = Crypto::encodeBlowfish(reinterpret_cast<const uint8_t*>(k.data()), static_cast<int>(k.size()), plain.data(),
                                          size, out.data(), size);
  // Any result other than the full size empties the output, so callers never receive a partly
  // enciphered package.
  if (done != size) out.clear();
  return out;
}

}  // namespace content
