// LibraryLoadBench.cpp: a library of 10,000 musics (generated rows: kana readings, 2,000
// artists, levels and import times spread) beside a server catalogue of 500 musics, from
// opening the library's index to the browser tree built with both, as the sync's hand-over
// does it. The library is made once in the build tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/ArtistInfo.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "library/LocalCatalogue.h"
#include "platform/FileUtils.h"
#include "platform/NativeBridgeAndroid.h"
#include "support/LibraryRows.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kServerMusics = 500;
constexpr int kArtists = 2000;
constexpr int kBatch = 1000;  // rows per transaction while the library is made

struct Lcg {
  uint32_t state = 2025u;
  uint32_t next(uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  }
};

// 2 to 6 hiragana (U+3042..U+3093).
std::string kana(Lcg& rng) {
  std::string text;
  const uint32_t length = 2 + rng.next(5);
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t code = 0x3042 + rng.next(0x52);
    text += char(0xE0 | (code >> 12));
    text += char(0x80 | ((code >> 6) & 0x3F));
    text += char(0x80 | (code & 0x3F));
  }
  return text;
}

// The data directory holding a library of `count` rows; "" when it cannot be made.
std::string makeLibrary(int count) {
  const fs::path root = testing_support::buildPath("bench/library" + std::to_string(count));
  const fs::path done = root / ".complete";
  if (fs::exists(done)) return root.string() + "/";
  fs::remove_all(root);
  fs::create_directories(root);
  library::LibraryIndex index;
  if (!index.open(root.string())) return {};
  Lcg rng;
  for (int start = 0; start < count; start += kBatch) {
    std::vector<testing_support::library_row_t> rows;
    for (int i = start; i < std::min(count, start + kBatch); ++i) {
      testing_support::library_row_t row;
      row.title = "Set " + std::to_string(i);
      row.titleReading = kana(rng);
      const uint32_t artist = rng.next(kArtists);
      row.artist = "Artist " + std::to_string(artist);
      row.artistReading = kana(rng);
      row.levelNormal = 1 + static_cast<int>(rng.next(10));
      row.levelHard = rng.next(8) == 0 ? 0 : row.levelNormal + 1 + static_cast<int>(rng.next(8));
      row.importedAtMs = 1700000000000 + static_cast<int64_t>(rng.next(100000000)) * 100;
      row.jacketSide = 0;  // a stub: the load never reads jackets
      rows.push_back(row);
    }
    if (testing_support::addLibraryRows(index, rows).size() != rows.size()) return {};
  }
  std::ofstream(done.string()) << "ok\n";
  return root.string() + "/";
}

void addServerCatalogue() {
  Lcg rng{7u};
  for (int a = 1; a <= 100; ++a) {
    artist_info_t artist;
    artist.artist_id = a;
    artist.artist_name = "Server artist " + std::to_string(a);
    artist.artist_name_kana = kana(rng);
    artist.hash_image = "a" + std::to_string(a);
    ArtistInfo::getInstance()->addArtistInfo(&artist);
  }
  for (int i = 0; i < kServerMusics; ++i) {
    music_info_t music;
    music.id = 1000 + i;
    music.user_id = 1 + static_cast<int>(rng.next(100));
    music.title = "Server music " + std::to_string(i);
    music.title_kana = kana(rng);
    music.level_normal = 1 + static_cast<int>(rng.next(8));
    music.level_hard = 6 + static_cast<int>(rng.next(10));
    music.new_order = static_cast<int>(rng.next(50));
    MusicInfo::getInstance()->addMusicInfo(&music);
  }
}

void BM_LibraryLoad(benchmark::State& state) {
  NativeBridgeAndroid::setFileEnabled(false);
  engine::setLogQuiet(true);
  const std::string dataDir = makeLibrary(static_cast<int>(state.range(0)));
  if (dataDir.empty()) {
    state.SkipWithError("the library could not be made");
    return;
  }
  engine::FileUtils::getInstance()->setWritablePath(dataDir);
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  addServerCatalogue();
  size_t joined = 0;
  for (auto _ : state) {
    library::LocalCatalogue::releaseInstance();  // the index is opened again each time
    joined = library::LocalCatalogue::getInstance()->join();
    MusicNode::setup();
    benchmark::DoNotOptimize(MusicNode::getRootNode().get());
  }
  state.counters["musics"] = static_cast<double>(joined);
  state.counters["artists"] = static_cast<double>(ArtistInfo::getInstance()->getInfoList().size());
  library::LocalCatalogue::releaseInstance();
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  MusicNode::setup();
  engine::setLogQuiet(false);
}

}  // namespace

BENCHMARK(BM_LibraryLoad)->Arg(10000)->Unit(benchmark::kMillisecond);
