// OszFuzz.cpp: arbitrary bytes as an .osz archive, imported for real into a library in a
// folder of its own. Traps when anything lands outside the library's own layout (a file
// beside the index, a staging folder left over, a music folder the index does not name),
// when a music's rows and files disagree, or when a failed import leaves anything behind.
// Each input's musics are removed again, so every input starts from an empty library.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "library/ArchiveSetSource.h"
#include "library/EntryPath.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"

namespace fs = std::filesystem;

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Small caps: a claimed huge entry must cost neither time nor memory here.
library::import_limits_t limits() {
  library::import_limits_t l;
  l.maxTotalBytes = 8u << 20;
  l.maxEntryBytes = 4u << 20;
  l.maxEntries = 64;
  return l;
}

struct fuzz_library_t {
  std::string root;  // holds "data" and nothing else
  std::string data;
  library::LibraryIndex index;

  fuzz_library_t() {
    char pattern[] = "/tmp/fuzz-osz-XXXXXX";
    const char* made = mkdtemp(pattern);
    check(made != nullptr);
    root = made;
    data = root + "/data";
    check(index.open(data));
  }
  ~fuzz_library_t() {
    index.close();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static fuzz_library_t& instance() {
    static fuzz_library_t library;
    return library;
  }
};

// Only the index's files and the library folder beside each other; in the library only
// the musics' folders; nothing at all beside the data directory.
void checkLayout(fuzz_library_t& library, const std::set<int32_t>& musics) {
  for (const auto& entry : fs::directory_iterator(library.root)) check(entry.path().filename() == "data");
  static const std::set<std::string> kIndexFiles = {"library.db", "library.db-wal", "library.db-shm", "library"};
  for (const auto& entry : fs::directory_iterator(library.data)) check(kIndexFiles.count(entry.path().filename()));
  for (const auto& entry : fs::directory_iterator(library.data + "/library")) {
    const std::string name = entry.path().filename().string();
    check(entry.is_directory() && musics.count(std::atoi(name.c_str())) && std::to_string(std::atoi(name.c_str())) == name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_library_t& library = fuzz_library_t::instance();
  std::string error;
  auto set = library::ArchiveSetSource::open(std::vector<uint8_t>(data, data + size), "fuzz.osz", limits(), &error);
  if (!set) {
    check(!error.empty());
    checkLayout(library, {});
    return 0;
  }
  for (const std::string& name : set->chartFiles()) check(library::EntryPath::normalize(name) == name);

  library::LibraryImporter::options_t options;
  options.limits = limits();
  library::LibraryImporter importer(&library.index, options, nullptr);
  const library::import_summary_t summary = importer.importSet(*set);
  check(summary.alreadyCharts == 0);  // the library was empty

  std::set<int32_t> ids;
  int charts = 0;
  for (const library::library_music_t& listed : library.index.listMusics()) {
    const auto music = library.index.getMusic(listed.id);
    check(music && !music->charts.empty() && music->charts.size() <= 2);
    check(music->charts.front().difficulty == 1);
    for (const std::string& file : music->files) check(fs::is_regular_file(music->filesFolder() + file));
    for (const auto& chart : music->charts) check(fs::is_regular_file(music->filesFolder() + chart.fileName));
    charts += static_cast<int>(music->charts.size());
    ids.insert(music->id);
  }
  check(charts == summary.importedCharts);
  check(summary.anything() == !ids.empty());
  checkLayout(library, ids);

  for (int32_t id : ids) check(library.index.removeMusic(id));
  checkLayout(library, {});
  return 0;
}
