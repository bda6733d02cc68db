// CryptoTest.cpp: Base64, Blowfish, AES and MD5 against published vectors and the edge cases callers rely on.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the game's Base64, Blowfish, AES and MD5 functions over known inputs and compares both the
// returned count and the bytes left in the destination. Small helpers turn text and hex into byte
// vectors and wrap the Base64 calls, so that a case reads as plain text against encoded text.
// Destinations are often filled with a marker byte first, which shows exactly how far a function
// wrote. The tests share no state apart from the constant Blowfish table and can run in any order.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Reads two digits for each byte, so "F0E1" gives 0xF0 and 0xE1. A single digit left at the end is
// dropped.
std::vector<uint8_t> hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Reverses the bytes of every 32-bit word: turns a big-endian block into the
// little-endian halves the game's Blowfish reads.
std::vector<uint8_t> swapWords(std::vector<uint8_t> v) {
  // The bytes 01 23 45 67 become 67 45 23 01. Swapping twice restores the input, and a tail
  // shorter than 4 bytes stays as it is.
  for (size_t i = 0; i + 4 <= v.size(); i += 4) std::reverse(v.begin() + long(i), v.begin() + long(i) + 4);
  return v;
}

// Encodes into a buffer full of 'x' and returns the text without its NUL. The buffer must be
// larger than the encoded text, because the result is taken as a count that includes the NUL.
std::string encode(const std::string& s, int dstSize = 256, bool urlsafe = false) {
  std::vector<char> dst(size_t(dstSize), 'x');
  auto src = bytes(s);
  const int n = urlsafe ? Crypto::encodeBase64_urlsafe(src.data(), int(src.size()), dst.data(), dstSize)
                        : Crypto::encodeBase64(src.data(), int(src.size()), dst.data(), dstSize);
  // The last byte started as 'x', so finding NUL there means the encoder cleared the buffer to its
  // end and not just the byte after the text.
  EXPECT_EQ(dst[size_t(dstSize) - 1], '\0');
  // For "foo" the count is 5 and the text has 4 characters. The lower bound of 0 keeps a count of
  // 0 from turning into a huge size.
  return std::string(dst.data(), size_t(std::max(n - 1, 0)));
}

std::string decode(const std::string& text, bool urlsafe = false) {
  // Decoded data is never longer than its Base64 text, so this size cuts nothing, and the extra
  // byte keeps the buffer from being empty for an empty text.
  std::vector<uint8_t> dst(text.size() + 1, 0xAA);
  const int n = urlsafe ? Crypto::decodeBase64_urlsafe(text.c_str(), dst.data(), int(dst.size()))
                        : Crypto::decodeBase64(text.c_str(), dst.data(), int(dst.size()));
  return std::string(dst.begin(), dst.begin() + n);
}

TEST(CryptoBase64, Rfc4648VectorsBothWays) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(encode(plain), text) << plain;
    EXPECT_EQ(decode(text), plain) << text;
  }
}

TEST(CryptoBase64, CountIncludesNulAndCutsToDestination) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  char dst[16];
  // Four characters and the NUL make 5.
  EXPECT_EQ(Crypto::encodeBase64(abc, 3, dst, sizeof dst), 5);
  EXPECT_STREQ(dst, "YWJj");
  char small[4] = {'x', 'x', 'x', 'x'};
  // The NUL needs one of the 4 places, so the text is cut to "YWJ". The result is then 3, the
  // number of characters kept, without the NUL that the uncut case counts.
  EXPECT_EQ(Crypto::encodeBase64(abc, 3, small, sizeof small), 3);
  EXPECT_EQ(std::string(small, 4), std::string("YWJ\0", 4));
  EXPECT_EQ(Crypto::encodeBase64(abc, 3, small, 0), 0);
}

TEST(CryptoBase64, LongInputHasNoLineBreaks) {
  std::string plain(1000, '\0');
  // The step of 7 shares no factor with 256, so the 1000 bytes run through every byte value.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = char(i * 7);
  const std::string text = encode(plain, 2000);
  // 1000 bytes make 334 groups of three, the last one padded, and 334 times 4 characters is 1336.
  EXPECT_EQ(text.size(), 1336u);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(decode(text), plain);
}

TEST(CryptoBase64, UrlSafeSwapsAlphabetAndKeepsPadding) {
  const std::string plain = "\xfb\xff\xbf\xfe";  // standard: "+/+//g=="
  EXPECT_EQ(encode(plain), "+/+//g==");
  // Only the two special characters differ: + becomes - and / becomes _. Four bytes leave one
  // beyond a full group of three, hence the two padding signs.
  EXPECT_EQ(encode(plain, 256, true), "-_-__g==");
  EXPECT_EQ(decode("-_-__g==", true), plain);
}

TEST(CryptoBase64, DecodeCutsToDestinationAndSkipsForeignCharacters) {
  uint8_t dst[4];
  // The text holds 6 bytes and the destination 4. Only the first whole group of three is
  // delivered, and the fourth byte is set to zero, not to the 'b' that would have fitted.
  EXPECT_EQ(Crypto::decodeBase64("Zm9vYmFy", dst, sizeof dst), 3);
  EXPECT_EQ(std::string(dst, dst + 4), std::string("foo\0", 4));
  // The line break inside the text is skipped without disturbing the groups of four around it.
  EXPECT_EQ(decode("Zm9v\nYmFy"), "foobar");
  EXPECT_EQ(Crypto::decodeBase64(nullptr, dst, sizeof dst), 0);
}

// Eric Young's Blowfish ECB vectors: key, plaintext, ciphertext as big-endian blocks.
struct BlowfishVector {
  // Hex digits, read by hex(); the keys run from 1 byte to 24 bytes.
  const char* key;
  const char* plain;
  const char* cipher;
};
const BlowfishVector kBlowfishVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    // Variable key length: prefixes of one long key over the same block.
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
};

TEST(CryptoBlowfish, PublishedVectorsWithLittleEndianHalves) {
  for (const auto& v : kBlowfishVectors) {
    const auto key = hex(v.key), plain = hex(v.plain), cipher = hex(v.cipher);
    // OpenSSL's own big-endian result confirms the vector as written.
    BF_KEY schedule;
    BF_set_key(&schedule, int(key.size()), key.data());
    uint8_t reference[8];
    BF_ecb_encrypt(plain.data(), reference, &schedule, BF_ENCRYPT);
    // Checked before the game's code, so that a mistyped table row shows up here and is not taken
    // for an error in the cipher.
    EXPECT_EQ(std::vector<uint8_t>(reference, reference + 8), cipher) << v.key;

    // The game's rule reads each half little-endian: the same cipher over swapped words.
    const auto plainLe = swapWords(plain);
    std::vector<uint8_t> out(8);
    EXPECT_EQ(Crypto::encodeBlowfish(key.data(), int(key.size()), plainLe.data(), 8, out.data(), 8), 8);
    // The cipher block 61F9C380 2281B096, for instance, is expected as 80C3F961 96B08122.
    EXPECT_EQ(out, swapWords(cipher)) << v.key;
    // Source and destination are the same buffer: decoding in place has to work.
    EXPECT_EQ(Crypto::decodeBlowfish(key.data(), int(key.size()), out.data(), 8, out.data(), 8), 8);
    EXPECT_EQ(out, plainLe) << v.key;
  }
}

TEST(CryptoBlowfish, WholeBlocksOnlyAndBadKeysRefused) {
  const auto key = bytes("package-key");
  // 21 bytes are two whole blocks of 8 and 5 bytes over, so 16 is the expected count below.
  std::vector<uint8_t> plain(21);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i);
  std::vector<uint8_t> sealed(21, 0xEE);
  EXPECT_EQ(Crypto::encodeBlowfish(key.data(), int(key.size()), plain.data(), 21, sealed.data(), 21), 16);
  // The 5 bytes past the last whole block keep their marker: the tail is neither encrypted nor
  // copied.
  EXPECT_EQ(std::vector<uint8_t>(sealed.begin() + 16, sealed.end()), std::vector<uint8_t>(5, 0xEE));
  // A destination shorter than the source gets only the blocks that fit.
  std::vector<uint8_t> shortDst(12, 0xEE);
  // Of the 12 bytes only one block of 8 can be filled; the marker after it shows that no part of a
  // second block was written.
  EXPECT_EQ(Crypto::encodeBlowfish(key.data(), int(key.size()), plain.data(), 21, shortDst.data(), 12), 8);
  EXPECT_EQ(shortDst[8], 0xEE);

  std::vector<uint8_t> opened(21, 0);
  EXPECT_EQ(Crypto::decodeBlowfish(key.data(), int(key.size()), sealed.data(), 16, opened.data(), 21), 16);
  EXPECT_TRUE(std::equal(opened.begin(), opened.begin() + 16, plain.begin()));

  std::vector<uint8_t> untouched(8, 0x11);
  // An empty key and a null key both give 0 and leave the destination alone, so a caller can tell
  // a refusal by the count.
  EXPECT_EQ(Crypto::decodeBlowfish(key.data(), 0, plain.data(), 8, untouched.data(), 8), 0);
  EXPECT_EQ(Crypto::decodeBlowfish(nullptr, 4, plain.data(), 8, untouched.data(), 8), 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0x11));
}

// FIPS-197 appendices B and C.1, and SP 800-38A ECB-AES128 block 1.
TEST(CryptoAes, Fips197VectorsBothWays) {
  const char* cases[][3] = {
      {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "6bc1bee22e409f96e93d7e117393172a", "3ad77bb40d7a3660a89ecaf32466ef97"},
  };
  for (const auto& c : cases) {
    const auto key = hex(c[0]), plain = hex(c[1]), cipher = hex(c[2]);
    std::vector<uint8_t> out(16);
    EXPECT_EQ(Crypto::encodeAes(key.data(), 16, plain.data(), 16, out.data(), 16), 16);
    EXPECT_EQ(out, cipher) << c[1];
    // Decodes in place, over the ciphertext just checked.
    EXPECT_EQ(Crypto::decodeAes(key.data(), 16, out.data(), 16, out.data(), 16), 16);
    EXPECT_EQ(out, plain) << c[1];
  }
}

TEST(CryptoAes, PartialBlockUntouchedAndShortKeyRefused) {
  const auto key = hex("000102030405060708090a0b0c0d0e0f");
  auto src = hex("00112233445566778899aabbccddeeff");
  // One whole block of 16 and 4 bytes over.
  src.insert(src.end(), {1, 2, 3, 4});
  std::vector<uint8_t> dst(20, 0x5A);
  // The count is the full 20 although only 16 bytes are written. This differs from Blowfish, which
  // counts whole blocks only, so the result does not tell how much was encrypted.
  EXPECT_EQ(Crypto::encodeAes(key.data(), 16, src.data(), 20, dst.data(), 20), 20);
  EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 16), hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
  EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 16, dst.end()), std::vector<uint8_t>(4, 0x5A));

  // Only the first 16 key bytes count.
  auto longKey = key;
  longKey.push_back(0xFF);
  std::vector<uint8_t> again(16);
  // A 17-byte key has to give the same block as its first 16 bytes did above.
  Crypto::encodeAes(longKey.data(), 17, src.data(), 16, again.data(), 16);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), dst.begin()));

  std::vector<uint8_t> untouched(16, 0x33);
  // One byte short of 16 is refused: the count is 0 and nothing is written.
  EXPECT_EQ(Crypto::encodeAes(key.data(), 15, src.data(), 16, untouched.data(), 16), 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0x33));
}

TEST(CryptoMd5, Rfc1321VectorsInLowercaseHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& [text, digest] : cases) {
    const auto data = bytes(text);
    // The length is passed separately, so the text with a NUL in the middle is hashed over all of
    // its 3 bytes.
    EXPECT_EQ(Crypto::md5Hex(data.data(), data.size()), digest) << text.size();
  }
  EXPECT_EQ(Crypto::md5Hex(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
  // Null with length 0 is the empty input and has a digest; null with any bytes promised has none
  // and gives an empty text.
  EXPECT_EQ(Crypto::md5Hex(nullptr, 3), "");
}

}  // namespace
