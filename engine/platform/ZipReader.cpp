// ZipReader.cpp: libzip over a buffer source, with caps checked before anything is inflated.
#include "platform/ZipReader.h"

#include <zip.h>

#include "base/Log.h"

namespace engine {

namespace {

// Opens a ZIP archive from bytes in memory and hands out its entries one at a time. create() runs
// init(), which moves the bytes into the reader, opens libzip on them and checks the entry count;
// callers get only a reader that passed, so the const methods use _archive with no null check.
// readEntry() compares the recorded size with the byte cap before it allocates or inflates, then
// requires the data to match that size exactly.
const char* const TAG = "ZIP";

std::string errorText(zip_error_t* error) { return zip_error_strerror(error); }

}  // namespace

std::unique_ptr<ZipReader> ZipReader::create(std::vector<uint8_t> data, uint64_t maxEntryBytes,
                                             uint64_t maxEntryCount) {
  // std::make_unique cannot reach the private constructor, hence the plain new. When init() fails,
  // the unique_ptr destroys the reader, and the destructor closes an archive that was already
  // open.
  std::unique_ptr<ZipReader> reader(new ZipReader());
  if (!reader->init(std::move(data), maxEntryBytes, maxEntryCount)) return nullptr;
  return reader;
}

ZipReader::~ZipReader() {
  if (_archive) zip_discard(_archive);  // read-only: nothing to write back
}

bool ZipReader::init(std::vector<uint8_t> data, uint64_t maxEntryBytes, uint64_t maxEntryCount) {
  _data = std::move(data);
  _maxEntryBytes = maxEntryBytes;
  // libzip takes no bytes as an empty archive; for us it is a lost download.
  if (_data.empty()) {
    log(TAG, "not a usable archive: no data");
    return false;
  }
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes. It does not copy them either, so _data must stay
  // unchanged while the archive is open.
  zip_source_t* source = zip_source_buffer_create(_data.data(), _data.size(), 0, &error);
  if (!source) {
    log(TAG, "cannot read buffer: %s", errorText(&error).c_str());
    zip_error_fini(&error);
    return false;
  }
  // On success the archive takes over the source, and zip_discard() releases both.
  _archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!_archive) {
    zip_source_free(source);  // a failed open leaves the source with us
    log(TAG, "not a usable archive (%zu bytes): %s", _data.size(), errorText(&error).c_str());
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  zip_int64_t count = zip_get_num_entries(_archive, 0);
  // The limit itself is allowed: with a maximum of 10000, 10000 entries pass and 10001 do not.
  if (count < 0 || static_cast<uint64_t>(count) > maxEntryCount) {
    log(TAG, "archive has %lld entries, more than %llu", static_cast<long long>(count),
        static_cast<unsigned long long>(maxEntryCount));
    return false;
  }
  return true;
}

std::vector<std::string> ZipReader::getEntryNames() const {
  std::vector<std::string> names;
  zip_int64_t count = zip_get_num_entries(_archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(_archive, static_cast<zip_uint64_t>(i), 0);
    if (name) names.emplace_back(name);
  }
  return names;
}

bool ZipReader::hasEntry(const std::string& name) const { return zip_name_locate(_archive, name.c_str(), 0) >= 0; }

uint64_t ZipReader::getEntrySize(const std::string& name) const {
  zip_stat_t st;
  zip_stat_init(&st);
  // 0 also stands for an entry that is really empty or has no known size; hasEntry() tells a
  // missing one apart.
  if (zip_stat(_archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
  return st.size;
}

bool ZipReader::readEntry(const std::string& name, std::vector<uint8_t>& out) const {
  // Emptied first and filled only after the last check, so no failure leaves partial data.
  out.clear();
  zip_int64_t index = zip_name_locate(_archive, name.c_str(), 0);
  if (index < 0) {
    log(TAG, "no entry %s", name.c_str());
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    log(TAG, "cannot stat %s", name.c_str());
    return false;
  }
  if (st.size > _maxEntryBytes) {
    log(TAG, "entry %s is %llu bytes, more than %llu", name.c_str(), static_cast<unsigned long long>(st.size),
        static_cast<unsigned long long>(_maxEntryBytes));
    return false;
  }
  zip_file_t* file = zip_fopen_index(_archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    log(TAG, "cannot open entry %s: %s", name.c_str(), zip_strerror(_archive));
    return false;
  }
  // One byte of room past the recorded size shows an entry that inflates to more.
  std::vector<uint8_t> data(static_cast<size_t>(st.size) + 1);
  zip_uint64_t total = 0;
  zip_int64_t n = 0;
  // zip_fread may return less than asked, hence the loop. For a recorded size of 100 the buffer
  // holds 101: a sound entry stops at 100 with n = 0, a longer one reaches 101 and fails the size
  // test.
  while (total < data.size() && (n = zip_fread(file, data.data() + total, data.size() - total)) > 0) {
    total += static_cast<zip_uint64_t>(n);
  }
  // The text is copied now because zip_fclose frees the file and its error with it.
  std::string readError = n < 0 ? zip_file_strerror(file) : "";
  int closeError = zip_fclose(file);
  if (n < 0 || closeError != 0 || total != st.size) {
    log(TAG, "entry %s is damaged: %s", name.c_str(),
        !readError.empty() ? readError.c_str() : "size differs from the recorded size");
    return false;
  }
  data.resize(static_cast<size_t>(total));
  out = std::move(data);
  return true;
}

}  // namespace engine
