// ImportBench.cpp: importing 1,000 generated small .osz files (two 7-key charts, two
// seconds of MP3 audio and a background picture each, every set its own charts) from one
// folder into an empty library, per file and in MB/s of archive; beside it the "disk
// speed" peer, a plain copy of the same bytes file by file, and that copy with each file
// synced to disk as the importer syncs what it writes. The files are made once in the
// build tree; lame makes the audio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Log.h"
#include "library/LibraryImporter.h"
#include "library/LibraryIndex.h"
#include "support/ChartSetMaker.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// The folder of `count` archives; "" when they cannot be made.
std::string makeArchives(int count) {
  const fs::path root = buildPath("bench/import" + std::to_string(count));
  const fs::path done = root / ".complete";
  if (fs::exists(done)) return (root / "sets").string();
  fs::remove_all(root);
  fs::create_directories(root / "sets");
  const std::vector<uint8_t> mp3 = makeToneMp3(root.string(), 2);
  const std::vector<uint8_t> picture = makePicturePng(320, 180, 40);
  if (mp3.empty() || picture.empty()) return {};
  for (int i = 0; i < count; ++i) {
    mania_chart_t easy;
    easy.title = "Generated " + std::to_string(i);
    easy.version = "Easy";
    easy.background = "bg.png";
    easy.notes = walkingNotes(16 + i % 7, 100 + i % 50, 110);
    mania_chart_t hard = easy;
    hard.version = "Hard";
    hard.notes = walkingNotes(48 + i % 11, 100, 35);
    const auto archive = makeZip({{"easy.osu", bytesOf(maniaText(easy))},
                                  {"hard.osu", bytesOf(maniaText(hard))},
                                  {"song.mp3", mp3},
                                  {"bg.png", picture}});
    if (archive.empty()) return {};
    std::ofstream((root / "sets" / ("set" + std::to_string(i) + ".osz")).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  std::ofstream(done.string()) << "ok\n";
  return (root / "sets").string();
}

double folderBytes(const std::string& folder) {
  double bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) bytes += static_cast<double>(entry.file_size());
  return bytes;
}

void report(benchmark::State& state, double seconds, int files, double bytes) {
  state.SetIterationTime(seconds);
  state.counters["ms_per_file"] = seconds * 1000.0 / files;
  state.counters["MB_per_s"] = bytes / 1e6 / seconds;
}

void BM_Import(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string sets = makeArchives(count);
  if (sets.empty()) {
    state.SkipWithError("the archives could not be made (is lame there?)");
    return;
  }
  engine::setLogQuiet(true);
  const double bytes = folderBytes(sets);
  int imported = 0;
  for (auto _ : state) {
    const std::string data = makeTempDir("bench-import");
    library::LibraryIndex index;
    index.open(data);
    library::LibraryImporter::options_t options;
    options.threads = library::LibraryImporter::defaultThreads();  // as `korumeli import` runs
    library::LibraryImporter importer(&index, options, nullptr);
    const auto start = std::chrono::steady_clock::now();
    imported = importer.importPaths({sets}).importedCharts;
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), count, bytes);
    index.close();
    fs::remove_all(data);
  }
  state.counters["charts"] = imported;
  state.counters["threads"] = library::LibraryImporter::defaultThreads();
  engine::setLogQuiet(false);
}

// Copies each file whole into a new folder; with sync, each copy reaches the disk first.
void copyFolder(const std::string& from, const std::string& to, bool sync) {
  fs::create_directories(to);
  std::vector<char> bytes;
  for (const auto& entry : fs::directory_iterator(from)) {
    std::ifstream in(entry.path(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string target = to + "/" + entry.path().filename().string();
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }
}

void BM_ImportDiskPeer(benchmark::State& state, bool sync) {
  const int count = static_cast<int>(state.range(0));
  const std::string sets = makeArchives(count);
  if (sets.empty()) {
    state.SkipWithError("the archives could not be made (is lame there?)");
    return;
  }
  const double bytes = folderBytes(sets);
  for (auto _ : state) {
    const std::string target = makeTempDir("bench-copy");
    const auto start = std::chrono::steady_clock::now();
    copyFolder(sets, target, sync);
    report(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), count, bytes);
    fs::remove_all(target);
  }
}

}  // namespace

BENCHMARK(BM_Import)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportDiskPeer, plain_copy, false)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportDiskPeer, synced_copy, true)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
