// Crypto.h: Base64 (standard and URL-safe), Blowfish-ECB, AES-128-ECB and the MD5 digest over caller-owned buffers.
// Stateless and safe from any thread. Keys always come from the caller.
// Built as its own library (korumeli_crypto) so the content tool can encipher
// packages without linking the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Crypto {
 public:
  // Base64 without line breaks. The destination is zeroed first; the result is
  // the bytes written counting the terminating NUL ("abc" -> "YWJj", 5). When it
  // does not fit, dstSize - 1 bytes are written and the last byte stays 0.
  static int encodeBase64(const uint8_t* src, int srcLen, char* dst, int dstSize);
  // As encodeBase64 with "-" and "_" in place of "+" and "/"; "=" padding stays.
  static int encodeBase64_urlsafe(const uint8_t* src, int srcLen, char* dst, int dstSize);

  // Decodes NUL-terminated text; characters outside the alphabet are skipped.
  // The destination is zeroed first; a result that does not fit is cut to dstSize - 1 bytes.
  static int decodeBase64(const char* text, uint8_t* dst, int dstSize);
  static int decodeBase64_urlsafe(const char* text, uint8_t* dst, int dstSize);

  // Blowfish in ECB mode. Each 8-byte block is two 32-bit halves read and written
  // in little-endian order (the stored packages depend on it). Only whole blocks
  // that fit both source and destination are processed; a final partial block is
  // left untouched. Returns the bytes processed; 0 for an empty or missing key.
  // src and dst may be the same buffer.
  static int encodeBlowfish(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                            uint8_t* dst, int dstSize);
  static int decodeBlowfish(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                            uint8_t* dst, int dstSize);

  // AES-128 in ECB mode with the first 16 key bytes, no padding. Whole 16-byte
  // blocks that fit both buffers are processed; bytes after them are not touched.
  // Returns srcLen, or 0 when the key is shorter than 16 bytes.
  // src and dst may be the same buffer.
  static int encodeAes(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                       uint8_t* dst, int dstSize);
  static int decodeAes(const uint8_t* key, int keyLen, const uint8_t* src, int srcLen,
                       uint8_t* dst, int dstSize);

  // MD5 of the bytes as 32 lowercase hex digits, the form the catalogue gives a
  // package's digest in; "" when the digest cannot be made.
  static std::string md5Hex(const uint8_t* data, size_t size);

  static constexpr int BLOWFISH_BLOCK = 8;
  static constexpr int AES_BLOCK = 16;
  static constexpr int AES_KEY_LENGTH = 16;
};
