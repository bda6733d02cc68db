// PackageCipher.cpp: OpenSSL's Blowfish block function with our own word order.
#include "PackageCipher.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>

namespace content {

namespace {

BF_LONG loadLittle(const uint8_t* p) {
  return static_cast<BF_LONG>(p[0]) | static_cast<BF_LONG>(p[1]) << 8 | static_cast<BF_LONG>(p[2]) << 16 |
         static_cast<BF_LONG>(p[3]) << 24;
}

void storeLittle(BF_LONG v, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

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
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(k.size()), reinterpret_cast<const unsigned char*>(k.data()));
  std::vector<uint8_t> out(plain);
  for (size_t off = 0; off + 8 <= out.size(); off += 8) {
    BF_LONG words[2] = {loadLittle(&out[off]), loadLittle(&out[off + 4])};
    BF_encrypt(words, &schedule);
    storeLittle(words[0], &out[off]);
    storeLittle(words[1], &out[off + 4]);
  }
  OPENSSL_cleanse(&schedule, sizeof schedule);
  return out;
}

}  // namespace content
