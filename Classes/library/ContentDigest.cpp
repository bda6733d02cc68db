// ContentDigest.cpp: OpenSSL's EVP digest.
#include "library/ContentDigest.h"

#include <openssl/evp.h>

namespace library {

// Hashes the bytes in one call and spells each digest byte as two hex digits, high half first:
// 0xa3 becomes "a3".
std::string ContentDigest::sha256Hex(const uint8_t* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success; otherwise "" goes back, which must not be taken for a digest.
  if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static const char* const kHex = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace library
