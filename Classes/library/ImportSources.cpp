// ImportSources.cpp: walking the paths, opening what they hold.
#include "library/ImportSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "library/ArchiveSetSource.h"
#include "library/ChartReaders.h"
#include "library/FolderSetSource.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// Turns the paths of an import into a list of sources and later opens one source at a time. find
// sorts each path into a folder to walk, an archive or a lone chart file, and looks only at names,
// file types, sizes and change times, so no contents are read until open. Both ways of making a
// source end in archiveAt or folderAt, which fill the same struct. open then picks the reader by
// the source's kind. No state is kept between calls.
int64_t modifiedNs(const fs::path& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  return ec ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// An unreadable file counts as 0 bytes, and the error_code overload keeps a file that vanishes
// during the search from throwing.
int64_t sizeOf(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

import_source_t archiveAt(const fs::path& path) {
  import_source_t source;
  source.kind = import_source_t::ARCHIVE;
  source.path = path.string();
  source.displayName = path.filename().string();
  source.size = sizeOf(path);
  source.modifiedNs = modifiedNs(path);
  return source;
}

import_source_t folderAt(const fs::path& folder, std::vector<std::string> charts) {
  import_source_t source;
  source.kind = import_source_t::FOLDER;
  source.path = folder.string();
  source.displayName = folder.filename().string();
  // Directory iteration has no set order, so the names are sorted to give the same list for the
  // same files on each run.
  std::sort(charts.begin(), charts.end());
  for (const std::string& chart : charts) {
    source.size += sizeOf(folder / chart);
    source.modifiedNs = std::max(source.modifiedNs, modifiedNs(folder / chart));
  }
  source.chartFiles = std::move(charts);
  return source;
}

// Every archive below folder, and its chart files by the folder that holds them.
void walk(const fs::path& folder, std::vector<import_source_t>& sources) {
  std::map<fs::path, std::vector<std::string>> charts;
  std::vector<fs::path> archives;
  std::error_code ec;
  // Links to folders are not followed: a link back up would never end.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Kept apart from the loop's ec: a file whose type cannot be read is passed over, while an
    // error in ec ends the walk with what was found so far.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (ChartReaders::isArchive(name)) {
      archives.push_back(it->path());
    } else if (ChartReaders::find(name)) {
      // Keyed by the direct parent, so charts in a/ and in a/b/ make two sets, and the map hands
      // the folders out in path order.
      charts[it->path().parent_path()].push_back(name);
    }
  }
  std::sort(archives.begin(), archives.end());
  for (const fs::path& archive : archives) sources.push_back(archiveAt(archive));
  for (auto& [parent, files] : charts) sources.push_back(folderAt(parent, std::move(files)));
}

std::vector<uint8_t> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// refused is written without a check, so it must not be null. A path given twice yields its
// sources twice.
std::vector<import_source_t> ImportSources::find(const std::vector<std::string>& paths,
                                                 std::vector<refused_path_t>* refused) {
  std::vector<import_source_t> sources;
  for (const std::string& path : paths) {
    std::error_code ec;
    const fs::path at = fs::absolute(path, ec).lexically_normal();
    const fs::file_status status = fs::status(at, ec);
    if (ec || !fs::exists(status)) {
      refused->push_back({path, "no such file or folder"});
    } else if (fs::is_directory(status)) {
      // walk reports nothing itself; an unchanged count afterwards shows that the folder held
      // nothing usable.
      const size_t before = sources.size();
      walk(at, sources);
      if (sources.size() == before) refused->push_back({path, "no charts or archives (" + ChartReaders::describe() + ") in the folder"});
    } else if (ChartReaders::isArchive(path)) {
      sources.push_back(archiveAt(at));
    } else if (ChartReaders::find(path)) {
      // A FOLDER source's path is a folder even for a lone chart, so the parent goes there and the
      // file name becomes the only entry of chartFiles.
      sources.push_back(folderAt(at.parent_path(), {at.filename().string()}));
    } else {
      refused->push_back({path, "not a chart or archive (" + ChartReaders::describe() + ")"});
    }
  }
  return sources;
}

std::unique_ptr<SetSource> ImportSources::open(const import_source_t& source, const import_limits_t& limits,
                                               std::string* error) {
  if (source.kind == import_source_t::FOLDER) {
    return std::make_unique<FolderSetSource>(source.path, source.chartFiles, source.displayName, limits);
  }
  std::error_code ec;
  // Measured anew instead of using source.size, as the file may have changed since find.
  const auto size = fs::file_size(source.path, ec);
  if (ec) {
    *error = "cannot read the archive: " + ec.message();
    return nullptr;
  }
  // The archive is read whole into memory: one past the total is refused unread.
  if (size > limits.maxTotalBytes) {
    *error = "archive is larger than " + std::to_string(limits.maxTotalBytes >> 20) + " MiB";
    return nullptr;
  }
  std::vector<uint8_t> bytes = readWhole(source.path);
  // readWhole has no error result; a failed open or a short read shows up as a byte count that
  // differs from the size.
  if (bytes.size() != size) {
    *error = "cannot read the archive";
    return nullptr;
  }
  return ArchiveSetSource::open(std::move(bytes), source.displayName, limits, error);
}

}  // namespace library
