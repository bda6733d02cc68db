// UtilsTextTest.cpp: path splitting, digits, JSON member reads and string-level ciphers.
#include "platform/Crypto.h"
#include "platform/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

// One leading slash is dropped, then the rest is cut at each slash. Thus "//a" becomes "/a" and
// gives "" and "a", while "/" becomes "" and gives one empty part. Even empty text yields one
// part, so reading the first part is possible in each of these cases.
TEST(UtilsText, SplitPathKeepsEmptyParts) {
  const std::pair<std::string, Parts> cases[] = {
      {"/12/3/0", {"12", "3", "0"}},
      {"12/3/0", {"12", "3", "0"}},
      {"new", {"new"}},
      {"", {""}},
      {"/", {""}},
      {"a//b", {"a", "", "b"}},
      {"a/b/", {"a", "b", ""}},
      {"//a", {"", "a"}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(Utils::splitPath(text), parts) << text;
}

TEST(UtilsText, OnlyNumberKeepsDigitsInOrder) {
  EXPECT_EQ(Utils::onlyNumber("123.456.789"), "123456789");
  // The leading zero stays because the result is text, not a number.
  EXPECT_EQ(Utils::onlyNumber(" 0a1\xef\xbc\x92-"), "01");  // a full-width digit is not a digit
  EXPECT_EQ(Utils::onlyNumber(""), "");
}

TEST(UtilsText, JsonReadersTreatWrongTypesAsMissing) {
  rapidjson::Document d;
  d.Parse(R"({"level": 3, "text": "3", "frac": 3.5, "big": 4294967296, "neg": -7,
              "yes": true, "no": false, "strue": "true", "list": [1, "a", 2], "obj": {}})");
  ASSERT_FALSE(d.HasParseError());
  EXPECT_EQ(Utils::rapidjsonGetInt(d, "level"), 3);
  EXPECT_EQ(Utils::rapidjsonGetInt(d, "neg"), -7);
  // The value 4294967296 is 2 to the power 32, too large for an int, and true is not read as 1. As
  // 0 is also the answer for a missing member, a caller who must tell the two apart has to ask
  // rapidjsonIsMemberExist.
  for (const char* name : {"text", "frac", "big", "missing", "yes"}) EXPECT_EQ(Utils::rapidjsonGetInt(d, name), 0) << name;
  EXPECT_EQ(Utils::rapidjsonGetString(d, "text"), "3");
  EXPECT_EQ(Utils::rapidjsonGetString(d, "level"), "");
  EXPECT_EQ(Utils::rapidjsonGetString(d, "missing"), "");
  EXPECT_TRUE(Utils::rapidjsonGetBool(d, "yes"));
  for (const char* name : {"no", "strue", "level", "missing"}) EXPECT_FALSE(Utils::rapidjsonGetBool(d, name)) << name;
  EXPECT_TRUE(Utils::rapidjsonIsMemberExist(d, "obj"));
  EXPECT_FALSE(Utils::rapidjsonIsMemberExist(d, "missing"));

  std::vector<std::string> seen;
  Utils::rapidjsonGetArray(d, "list", [&](const rapidjson::Value& v) { seen.push_back(v.IsInt() ? "int" : "other"); });
  EXPECT_EQ(seen, (Parts{"int", "other", "int"}));
  // An object is not an array, so the callback is not run and the count stays at 3.
  Utils::rapidjsonGetArray(d, "obj", [&](const rapidjson::Value&) { seen.push_back("called"); });
  EXPECT_EQ(seen.size(), 3u);

  // Reading members of something that is not an object gives the defaults too.
  EXPECT_EQ(Utils::rapidjsonGetInt(d["list"], "level"), 0);
  // rapidjson asserts when members are looked up on a value that is not an object, so the helpers
  // have to test the type first.
  EXPECT_FALSE(Utils::rapidjsonIsMemberExist(d["level"], "x"));
}

const char* const KEY = "0123456789abcdef";

// Decodes the text only to learn how many cipher bytes it carries. Decoded Base64 is shorter than
// its text, so the buffer is large enough; the extra byte keeps it from being empty for empty
// text.
size_t cipheredBytes(const std::string& base64) {
  std::vector<uint8_t> out(base64.size() + 1);
  return size_t(Crypto::decodeBase64_urlsafe(base64.c_str(), out.data(), int(out.size())));
}

TEST(UtilsText, CryptPadsWithSpacesAndRoundTrips) {
  const std::string sixteen = "1234567890123456";
  const std::string five = "12345";
  const std::string c16 = Utils::cryptWithBase64urlsafe(sixteen, KEY);
  const std::string c5 = Utils::cryptWithBase64urlsafe(five, KEY);
  // Padding is added even when the text already fills a block: 16 characters gain 16 spaces and
  // make 32 bytes, 5 gain 11 and make 16. Decryption leaves the spaces in place, so the caller has
  // to trim them.
  EXPECT_EQ(cipheredBytes(c16), 32u);
  EXPECT_EQ(cipheredBytes(c5), 16u);
  EXPECT_EQ(c16.find_first_of("+/\n"), std::string::npos);
  EXPECT_EQ(Utils::decryptWithBase64urlsafe(c16, KEY), sixteen + std::string(16, ' '));
  EXPECT_EQ(Utils::decryptWithBase64urlsafe(c5, KEY), five + std::string(11, ' '));
  EXPECT_NE(Utils::decryptWithBase64urlsafe(c5, "fedcba9876543210"), five + std::string(11, ' '));
  EXPECT_EQ(Utils::cryptWithBase64urlsafe("", KEY), "");
  // Text ends at its first NUL, so both calls encrypt "12". The literal is split in two because
  // "\034" would be read as a single octal escape.
  EXPECT_EQ(Utils::cryptWithBase64urlsafe(std::string("12\0" "34", 5), KEY), Utils::cryptWithBase64urlsafe("12", KEY));
}

TEST(UtilsText, CiphersRefuseShortKeysAndSurviveGarbage) {
  EXPECT_EQ(Utils::cryptWithBase64urlsafe("12345", "short"), "");
  EXPECT_EQ(Utils::cryptWithBase64urlsafe("12345", nullptr), "");
  EXPECT_EQ(Utils::decryptWithBase64urlsafe("AAAAAAAAAAAAAAAAAAAAAA==", "short"), "");
  for (const std::string garbage : {"", "!!!", "abc", "-_-_-_-_-_-_-_-_-_-_-_-_-_-_"}) {
    // What garbage decrypts to is left open; only its length is bounded, at less than one block
    // more than the input.
    EXPECT_LT(Utils::decryptWithBase64urlsafe(garbage, KEY).size(), garbage.size() + 16) << garbage;
  }
}

TEST(UtilsText, UrlEncodeEscapesEveryReservedByte) {
  EXPECT_EQ(Utils::urlEncode("a b/\xc3\xa9"), "a%20b%2f%c3%a9");
  EXPECT_EQ(Utils::urlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(Utils::urlEncode("%+&=\n"), "%25%2b%26%3d%0a");
  // The bytes fb ff bf split into the six-bit values 62 63 62 63, which are the two characters
  // that differ from plain Base64. The "=" padding is kept.
  EXPECT_EQ(Utils::base64urlsafe("\xfb\xff\xbf\xfe"), "-_-__g==");
}

}  // namespace
