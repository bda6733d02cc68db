// PackageBuilder.cpp: libzip over a growing memory source.
#include "PackageBuilder.h"

#include <zip.h>

namespace content {

namespace {

// Writes a ZIP into a libzip memory source and copies the finished bytes out. buildZip runs build
// once to learn the size and, if that is not a multiple of 8, again with a comment that fills the
// gap. This works because the fixed time and uncompressed storage make both runs the same apart
// from the comment.
constexpr time_t kTimestamp = 1704067200;  // 2024-01-01 00:00 UTC, for every entry

std::vector<uint8_t> readBack(zip_source_t* src) {
  std::vector<uint8_t> out;
  zip_stat_t st;
  if (zip_source_stat(src, &st) != 0 || zip_source_open(src) != 0) return out;
  out.resize(st.size);
  const zip_int64_t got = zip_source_read(src, out.data(), st.size);
  zip_source_close(src);
  // A short read yields an empty result rather than a truncated archive.
  if (got != static_cast<zip_int64_t>(st.size)) out.clear();
  return out;
}

std::vector<uint8_t> build(const std::vector<ZipEntry>& entries, const std::string& comment) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!src) return {};
  zip_t* archive = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(src);
    return {};
  }
  // zip_close drops the archive's reference to the source; this extra one keeps it alive for
  // readBack.
  zip_source_keep(src);  // the bytes are read back after zip_close
  bool ok = true;
  for (const auto& e : entries) {
    // The final 0 leaves the bytes owned by the entry. libzip reads them only in zip_close, so
    // entries must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = data ? zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A successful zip_file_add takes over the source, so it is freed here only after a failure.
      if (data) zip_source_free(data);
      ok = false;
      break;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    ok = zip_set_file_compression(archive, i, ZIP_CM_STORE, 0) == 0 && zip_file_set_mtime(archive, i, kTimestamp, 0) == 0;
    if (!ok) break;
  }
  if (ok && !comment.empty()) ok = zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) == 0;
  if (!ok || zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so both kinds of failure need the discard.
    zip_discard(archive);
    zip_source_free(src);
    return {};
  }
  auto out = readBack(src);
  zip_source_free(src);
  return out;
}

}  // namespace

std::vector<uint8_t> buildZip(const std::vector<ZipEntry>& entries) {
  auto zip = build(entries, "");
  // A 1003-byte archive leaves remainder 3 and gets 5 spaces; the outer modulo turns 8 into 0.
  const size_t pad = (8 - zip.size() % 8) % 8;
  if (zip.empty() || pad == 0) return zip;
  zip = build(entries, std::string(pad, ' '));
  return zip.size() % 8 == 0 ? zip : std::vector<uint8_t>{};
}

}  // namespace content
