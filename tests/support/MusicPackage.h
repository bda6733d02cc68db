// MusicPackage.h: enciphered music packages made by tests and benchmarks, and the digest
// the catalogue records for one.
#pragma once

#include <string>

namespace testing_support {

// A package as docs/content.md has it: seq.xml (the chart) and bgm.ogg stored uncompressed
// in a ZIP, padded by its archive comment to whole 8-byte blocks and enciphered with
// Blowfish under key. "" when it cannot be made.
std::string makeMusicPackage(const std::string& key, const std::string& chart, const std::string& ogg);

// The first pages of an Ogg stream, up to the one that reaches `seconds` at 48 kHz: a
// shorter stream that still decodes (the last page's position gives its length).
std::string oggHead(const std::string& ogg, double seconds);

// MD5 of the bytes in lowercase hex, as the catalogue records a package's digest.
std::string md5Hex(const std::string& bytes);

}  // namespace testing_support
