// MusicPackage.cpp: a stored ZIP built in memory with libzip, enciphered through Crypto.
#include "support/MusicPackage.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Crypto.h"

namespace testing_support {

namespace {

// A ZIP archive in memory of the entries, stored uncompressed, with a comment of
// commentLength spaces; empty on failure.
std::string zipStored(const std::vector<std::pair<std::string, std::string>>& entries, size_t commentLength) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) return "";
  zip_source_keep(buffer);  // the bytes are read from it after the archive is closed
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  bool ok = archive != nullptr;
  for (const auto& [name, data] : entries) {
    // After the first failure ok stays false, so later entries get a null source and an index of
    // -1, and freeing null does nothing.
    zip_source_t* source = ok ? zip_source_buffer(archive, data.data(), data.size(), 0) : nullptr;
    const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) zip_source_free(source);
    ok = index >= 0 && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
  }
  const std::string comment(commentLength, ' ');
  if (ok && commentLength) {
    ok = zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(commentLength)) == 0;
  }
  // A successful close frees the archive, so the pointer is cleared to keep it from being
  // discarded as well.
  if (ok && zip_close(archive) == 0) archive = nullptr;
  ok = ok && archive == nullptr;
  if (archive) zip_discard(archive);  // a failed close leaves the archive open
  std::string bytes;
  if (ok && zip_source_open(buffer) == 0) {
    // The size is found by seeking to the end; the position must return to the start before
    // reading.
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace

// Walks the stream page by page and cuts after the first page whose position reaches the wanted
// time, so the result ends on a page boundary. A stream that is shorter is returned up to its last
// recognised page.
std::string oggHead(const std::string& ogg, double seconds) {
  // Positions count 48000 to the second, so 1.5 seconds is 72000.
  const auto wanted = static_cast<uint64_t>(seconds * 48000);
  size_t at = 0;
  while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
    const auto* page = reinterpret_cast<const uint8_t*>(ogg.data() + at);
    // A page has 27 fixed bytes, then a table whose length is in byte 26. The table must lie
    // inside the data before its entries, which add up to the body size, are read.
    size_t size = 27 + page[26];
    if (at + size > ogg.size()) break;
    for (int i = 0; i < page[26]; ++i) size += page[27 + i];
    uint64_t granule = 0;
    // The position is stored little-endian in bytes 6 to 13, so it is put together from the
    // highest byte down.
    for (int i = 7; i >= 0; --i) granule = granule << 8 | page[6 + i];
    at += size;
    // All ones marks a page on which no packet ends; without this test it would pass for a very
    // late position and stop the walk early.
    if (granule != ~uint64_t{0} && granule >= wanted) break;
  }
  return ogg.substr(0, at);
}

std::string makeMusicPackage(const std::string& key, const std::string& chart, const std::string& ogg) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"seq.xml", chart}, {"bgm.ogg", ogg}};
  std::string bytes = zipStored(entries, 0);
  // The cipher works on blocks of 8 bytes. The archive comment lengthens the file by exactly its
  // own size: 1003 bytes leave 3 over, so 5 spaces bring it to 1008.
  if (bytes.size() % 8) bytes = zipStored(entries, 8 - bytes.size() % 8);
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  // An empty archive also divides by 8, so it is tested separately. The data is enciphered in
  // place, with the same buffer as input and output.
  if (bytes.empty() || bytes.size() % 8 ||
      Crypto::encodeBlowfish(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), data, size,
                             data, size) != size) {
    return "";
  }
  return bytes;
}

std::string md5Hex(const std::string& bytes) {
  return Crypto::md5Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace testing_support
