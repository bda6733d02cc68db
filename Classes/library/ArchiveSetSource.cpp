// ArchiveSetSource.cpp: names checked and sizes summed before anything is inflated.
#include "library/ArchiveSetSource.h"

#include "library/ChartReaders.h"
#include "library/EntryPath.h"

namespace library {

namespace {

// Rounds up to whole mebibytes, so that a small size is not shown as zero: 1 byte gives "1 MiB"
// and 1048577 bytes give "2 MiB".
std::string mebibytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

}  // namespace

// Fills _entries, _folded and _chartFiles in a single pass over the names. The first broken limit
// abandons the whole source, so a caller gets either a complete set or null with a reason. The
// error pointer must not be null, as it is written without a test.
std::unique_ptr<ArchiveSetSource> ArchiveSetSource::open(std::vector<uint8_t> bytes, const std::string& name,
                                                         const import_limits_t& limits, std::string* error) {
  if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K') {
    *error = "not a zip archive";
    return nullptr;
  }
  std::unique_ptr<ArchiveSetSource> source(new ArchiveSetSource());
  source->_name = name;
  // The count is checked here, so that the reason can say so.
  source->_zip = engine::ZipReader::create(std::move(bytes), limits.maxEntryBytes, UINT64_MAX);
  if (!source->_zip) {
    *error = "damaged zip archive";
    return nullptr;
  }
  const std::vector<std::string> names = source->_zip->getEntryNames();
  if (names.size() > limits.maxEntries) {
    *error = "archive has " + std::to_string(names.size()) + " entries, more than " +
             std::to_string(limits.maxEntries);
    return nullptr;
  }
  uint64_t total = 0;
  for (const std::string& raw : names) {
    const uint64_t size = source->_zip->getEntrySize(raw);
    // Tested before the size is added, so one huge entry is refused by name and cannot wrap the
    // running total.
    if (size > limits.maxEntryBytes) {
      *error = "entry " + EntryPath::printable(raw) + " expands to " + mebibytes(size) + ", more than " +
               mebibytes(limits.maxEntryBytes);
      return nullptr;
    }
    // Each listed name counts towards the total, including folders, unsafe names and duplicates
    // that are dropped below.
    total += size;
    if (total > limits.maxTotalBytes) {
      *error = "archive expands to more than " + mebibytes(limits.maxTotalBytes);
      return nullptr;
    }
    const auto normal = EntryPath::normalize(raw);
    if (!normal) {
      source->_unsafeNames.push_back(raw);
      continue;
    }
    if (raw.back() == '/' || raw.back() == '\\') continue;  // a folder
    if (!source->_entries.emplace(*normal, raw).second) continue;  // "a//b" after "a/b": the first wins
    // Names that differ only in case all stay in _entries, but the folded form leads to the first
    // of them.
    source->_folded.emplace(EntryPath::foldCase(*normal), *normal);
    if (ChartReaders::find(*normal)) source->_chartFiles.push_back(*normal);
  }
  return source;
}

// The exact name is tried before the folded one, so with both "BG.png" and "bg.png" in the archive
// each reference gets its own file. The result is a normal name, the form that sizeOf and read
// look up.
std::optional<std::string> ArchiveSetSource::find(const std::string& from, std::string_view reference) const {
  const auto normal = EntryPath::normalize(EntryPath::join(from, reference));
  if (!normal) return std::nullopt;
  if (_entries.count(*normal)) return normal;
  auto folded = _folded.find(EntryPath::foldCase(*normal));
  if (folded == _folded.end()) return std::nullopt;
  return folded->second;
}

// An unknown file gives 0, the same answer as an empty one, so 0 does not prove that the file is
// missing.
uint64_t ArchiveSetSource::sizeOf(const std::string& file) const {
  auto entry = _entries.find(file);
  return entry == _entries.end() ? 0 : _zip->getEntrySize(entry->second);
}

bool ArchiveSetSource::read(const std::string& file, std::vector<uint8_t>& out) const {
  // Emptied before the lookup, so that an unknown name does not leave the caller with the bytes of
  // an earlier read.
  out.clear();
  auto entry = _entries.find(file);
  return entry != _entries.end() && _zip->readEntry(entry->second, out);
}

}  // namespace library
