// PackageBuilder.h: the ZIP archive of a music package, built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct ZipEntry {
  std::string name;
  std::vector<uint8_t> data;
};

// Entries stored uncompressed with a fixed time stamp, so the same entries give the same
// bytes. The archive comment pads the whole to a multiple of 8 bytes, since the cipher
// works on whole blocks and appends nothing. Empty on failure.
std::vector<uint8_t> buildZip(const std::vector<ZipEntry>& entries);

}  // namespace content
