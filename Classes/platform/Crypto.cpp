// Crypto.cpp: libb64 and libcrypto behind one calling style.
// The low-level Blowfish calls are deprecated in OpenSSL 3 but are the only way
// to feed the cipher our little-endian halves without swapping every block twice.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/Crypto.h"

#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

namespace {

// Copies a result into a zeroed destination, cutting it so the last byte stays 0.
int copyCut(const void* data, int count, void* dst, int dstSize) {
  std::memset(dst, 0, static_cast<size_t>(dstSize));
  // A count equal to dstSize is copied whole; only a larger one is cut. "YWJj" with its NUL counts
  // 5: a 5-byte destination takes all 5, a 4-byte one takes "YWJ" and keeps its last zero,
  // returning 3.
  int n = count;
  if (dstSize < n) n = dstSize - 1;
  std::memcpy(dst, data, static_cast<size_t>(n));
  return n;
}

// Works in place up to the NUL, so the text must be terminated; one character replaces one, so its
// length stays the same.
void replaceChars(char* text, char from, char to) {
  for (; *text; ++text) {
    if (*text == from) *text = to;
  }
}

uint32_t loadLittle(const uint8_t* p) {
  // Each byte is widened before its shift: a plain p[3] << 24 would be done in signed int and
  // overflow from 0x80 up. Bytes 01 02 03 04 give 0x04030201 on any host.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeLittle(uint32_t v, uint8_t* p) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

int blowfish(bool encipher, const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
             uint8_t* dst, int dstSize) {
  if (!key || keyLen <= 0 || !src || !dst || srcLen <= 0 || dstSize <= 0) return 0;
  BF_KEY schedule;
  BF_set_key(&schedule, keyLen, key);
  // Rounds down to whole blocks: srcLen 20 and dstSize 17 give 17 / 8 * 8 = 16. Under 8 bytes on
  // either side gives 0 and the loop does not run.
  const int bytes = std::min(srcLen, dstSize) / Crypto::BLOWFISH_BLOCK * Crypto::BLOWFISH_BLOCK;
  for (int i = 0; i < bytes; i += Crypto::BLOWFISH_BLOCK) {
    // Both halves are loaded before either is stored, which lets src and dst be the same buffer.
    BF_LONG halves[2] = {loadLittle(src + i), loadLittle(src + i + 4)};
    if (encipher) {
      BF_encrypt(halves, &schedule);
    } else {
      BF_decrypt(halves, &schedule);
    }
    storeLittle(halves[0], dst + i);
    storeLittle(halves[1], dst + i + 4);
  }
  // The schedule is derived from the key, so it is wiped from the stack; a plain memset of a dying
  // local may be optimised away.
  OPENSSL_cleanse(&schedule, sizeof schedule);
  return bytes;
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

int aes(bool encipher, const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
        uint8_t* dst, int dstSize) {
  if (!key || keyLen < Crypto::AES_KEY_LENGTH || srcLen < 0 || dstSize < 0) return 0;
  const int blocks = std::min(srcLen / Crypto::AES_BLOCK, dstSize / Crypto::AES_BLOCK);
  // Comes before the buffer check, so with less than one block on either side srcLen is returned
  // with nothing written, even for null buffers.
  if (blocks == 0) return srcLen;
  if (!src || !dst) return 0;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encipher ? 1 : 0) != 1) {
    return 0;
  }
  // With padding on, decryption would hold back the last block until a final call. Off, the single
  // update below puts out all the blocks it is given, so no final call is needed.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), dst, &written, src, blocks * Crypto::AES_BLOCK) != 1) return 0;
  // The source length, not the bytes processed: 20 bytes into a 20-byte buffer process one block
  // of 16 and return 20.
  return srcLen;
}

}  // namespace

int Crypto::encodeBase64(const uint8_t* src, int srcLen, char* dst, int dstSize) {
  if (!dst || dstSize <= 0) return 0;
  // Bad input gives the same result as empty input: an empty string, counted as 1 for its NUL.
  if (srcLen < 0 || (!src && srcLen > 0)) return copyCut("", 1, dst, dstSize);
  // 4 characters per 3 bytes, a newline per 72 characters, the padding and the end's newline.
  const size_t groups = (static_cast<size_t>(srcLen) + 2) / 3;
  if (!src) src = reinterpret_cast<const uint8_t*>("");
  // 54 source bytes make 18 groups: 72 characters, 1 line break and 8 spare bytes for the ending.
  std::vector<char> work(groups * 4 + groups / 18 + 8, '\0');
  base64_encodestate state;
  base64_init_encodestate(&state);
  int count = base64_encode_block(reinterpret_cast<const char*>(src), srcLen, work.data(), &state);
  // Writes the characters still held in the state, so it must follow the block call and continue
  // where that output stopped.
  count += base64_encode_blockend(work.data() + count, &state);
  // libb64 breaks lines and ends with a newline; the stored texts have none.
  auto end = std::remove(work.begin(), work.begin() + count, '\n');
  *end = '\0';
  const auto length = static_cast<int>(end - work.begin());
  // The + 1 takes in the NUL set above: "abc" becomes "YWJj", length 4, result 5.
  return copyCut(work.data(), length + 1, dst, dstSize);
}

int Crypto::encodeBase64_urlsafe(const uint8_t* src, int srcLen, char* dst, int dstSize) {
  const int n = encodeBase64(src, srcLen, dst, dstSize);
  // At 0 there may be no destination at all, so the text is scanned only after something was
  // written.
  if (n > 0) {
    replaceChars(dst, '+', '-');
    replaceChars(dst, '/', '_');
  }
  return n;
}

int Crypto::decodeBase64(const char* text, uint8_t* dst, int dstSize) {
  if (!dst || dstSize <= 0) return 0;
  if (!text) return copyCut("", 0, dst, dstSize);
  const size_t length = std::strlen(text);
  // Decoding turns 4 characters into at most 3 bytes, so a buffer as long as the text cannot
  // overflow.
  std::vector<char> work(length + 1, '\0');
  base64_decodestate state;
  base64_init_decodestate(&state);
  const int count = base64_decode_block(text, static_cast<int>(length), work.data(), &state);
  // Unlike the encoder's, this count has no NUL in it: decoded data is binary, and a result of
  // exactly dstSize bytes fills the destination to its end.
  return copyCut(work.data(), count, dst, dstSize);
}

int Crypto::decodeBase64_urlsafe(const char* text, uint8_t* dst, int dstSize) {
  // A null must be caught before the std::string below, which cannot be built from one;
  // decodeBase64 then zeroes the destination and returns 0.
  if (!text) return decodeBase64(text, dst, dstSize);
  std::string copy(text);
  replaceChars(copy.data(), '-', '+');
  replaceChars(copy.data(), '_', '/');
  return decodeBase64(copy.c_str(), dst, dstSize);
}

int Crypto::encodeBlowfish(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                           uint8_t* dst, int dstSize) {
  return blowfish(true, key, keyLen, src, srcLen, dst, dstSize);
}

int Crypto::decodeBlowfish(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                           uint8_t* dst, int dstSize) {
  return blowfish(false, key, keyLen, src, srcLen, dst, dstSize);
}

int Crypto::encodeAes(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                      uint8_t* dst, int dstSize) {
  return aes(true, key, keyLen, src, srcLen, dst, dstSize);
}

int Crypto::decodeAes(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                      uint8_t* dst, int dstSize) {
  return aes(false, key, keyLen, src, srcLen, dst, dstSize);
}

std::string Crypto::md5Hex(const uint8_t* data, size_t size) {
  if (!data && size > 0) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // For empty input without a pointer, digest stands in as a non-null address from which no bytes
  // are read.
  if (EVP_Digest(data ? data : digest, size, digest, &length, EVP_md5(), nullptr) != 1) return "";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so 0x0A gives "0a". The digits must stay lowercase, because
    // AssetsManager::matchesDigest lowers the expected hash and compares the texts exactly.
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0F]);
  }
  return hex;
}
