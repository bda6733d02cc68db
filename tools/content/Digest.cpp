// Digest.cpp: OpenSSL EVP one-shot digests.
#include "Digest.h"

#include <openssl/evp.h>

namespace content {

namespace {

// Hashes a byte vector in a single call and spells the digest in lowercase hex; the public
// functions differ just in the algorithm they pass. MD5 gives 32 characters and SHA-1 gives 40.
std::string hexDigest(const EVP_MD* md, const std::vector<uint8_t>& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits go first, so byte 0x3f becomes "3f".
    hex.push_back(kHex[out[i] >> 4]);
    hex.push_back(kHex[out[i] & 15]);
  }
  return hex;
}

}  // namespace

std::string md5Hex(const std::vector<uint8_t>& bytes) { return hexDigest(EVP_md5(), bytes); }
std::string sha1Hex(const std::vector<uint8_t>& bytes) { return hexDigest(EVP_sha1(), bytes); }

}  // namespace content
