// ZipReader.h: entries of a ZIP archive held in memory (music packages), through libzip.
// One reader is used by one thread at a time (the play's loader thread, typically).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct zip zip_t;

namespace engine {

class ZipReader {
 public:
  static constexpr uint64_t DEFAULT_MAX_ENTRY_BYTES = 256ull * 1024 * 1024;  // uncompressed size of one entry
  static constexpr uint64_t DEFAULT_MAX_ENTRY_COUNT = 10000;

  // Opens the archive in data, which the reader keeps. Null, with a log line, when the
  // bytes are not a ZIP archive, are truncated or damaged, or hold more entries than
  // maxEntryCount.
  static std::unique_ptr<ZipReader> create(std::vector<uint8_t> data,
                                           uint64_t maxEntryBytes = DEFAULT_MAX_ENTRY_BYTES,
                                           uint64_t maxEntryCount = DEFAULT_MAX_ENTRY_COUNT);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Names as stored, in archive order; directories end in "/". Lookups are case-sensitive.
  std::vector<std::string> getEntryNames() const;
  bool hasEntry(const std::string& name) const;
  // The uncompressed size the archive records for the entry (readEntry refuses data that
  // differs from it), so callers can refuse an archive before inflating any of it. 0 when missing.
  uint64_t getEntrySize(const std::string& name) const;

  // The whole entry, uncompressed, into out. False (out emptied, one log line) when the
  // entry is missing, larger than maxEntryBytes, encrypted, fails its checksum, or its
  // data does not match its recorded size.
  bool readEntry(const std::string& name, std::vector<uint8_t>& out) const;

 private:
  ZipReader() = default;
  bool init(std::vector<uint8_t> data, uint64_t maxEntryBytes, uint64_t maxEntryCount);

  std::vector<uint8_t> _data;  // libzip reads from this buffer; it must outlive _archive
  zip_t* _archive = nullptr;
  uint64_t _maxEntryBytes = DEFAULT_MAX_ENTRY_BYTES;
};

}  // namespace engine
