// PackageLoadBench.cpp: opening a 120 s music package as a play does: decipher,
// unzip, chart load and the whole music decoded (compare with scripts/bench.d/oggdec.sh,
// which times oggdec on the same bgm.ogg).
#include <benchmark/benchmark.h>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchOgg.h"
#include "base/Log.h"
#include "platform/Crypto.h"
#include "scenes/game/MusicGameData.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "support/TestPaths.h"

namespace {

constexpr const char* kKey = "benchPackageKey1";

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A chart of the music's length: bar and beat lines, and a note every quarter beat
// at 120 bpm on each difficulty (about 1000 events in all).
std::string chartText() {
  std::string text = "<?xml version=\"1.0\"?><seqdata><version>1</version><track><track_number>0</track_number>";
  for (int t = 0; t < 120000; t += 500) {
    text += std::string("<event><type>") + (t % 2000 == 0 ? "bar" : "beat") + "</type><time>" + std::to_string(t) +
            "</time></event>";
  }
  text += "</track>";
  for (int track : {1, 2}) {
    text += "<track><track_number>" + std::to_string(track) + "</track_number>";
    for (int t = 0, i = 0; t < 120000; t += 250 * track, ++i) {
      text += "<event><type>note</type><time>" + std::to_string(t) + "</time><key>" + std::to_string(i % 7) +
              "</key></event>";
    }
    text += "</track>";
  }
  return text + "</seqdata>";
}

// The package file, made once in the build tree from the benchmark BGM.
std::string packagePath() {
  const std::string ogg = bench_support::benchOggPath();
  if (ogg.empty()) return {};
  const std::string dir = testing_support::buildPath("bench/play");
  const std::string path = dir + "/package120.zip";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(dir);
  const std::string plainPath = dir + "/plain.zip";
  const std::vector<uint8_t> music = readAll(ogg);
  const std::string chart = chartText();
  int error = 0;
  zip_t* archive = zip_open(plainPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  zip_file_add(archive, "seq.xml", zip_source_buffer(archive, chart.data(), chart.size(), 0), 0);
  zip_file_add(archive, "bgm.ogg", zip_source_buffer(archive, music.data(), music.size(), 0), 0);
  zip_set_file_compression(archive, 1, ZIP_CM_STORE, 0);  // packages store the music plain
  if (zip_close(archive) != 0) return {};
  std::vector<uint8_t> bytes = readAll(plainPath);
  const int size = static_cast<int>(bytes.size());
  Crypto::encodeBlowfish(reinterpret_cast<const uint8_t*>(kKey), 16, bytes.data(), size, bytes.data(), size);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
  std::filesystem::remove(plainPath);
  return path;
}

void BM_PackageLoad(benchmark::State& state) {
  const std::string path = packagePath();
  if (path.empty()) {
    state.SkipWithError("no bench package (is oggenc installed?)");
    return;
  }
  engine::setLogQuiet(true);
  sound_info_t format{48000, 16, 2};
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  auto* device = sound::Sound::getInstance()->getVirtualDevice();
  int64_t frames = 0;
  for (auto _ : state) {
    auto data = MusicGameData::create(path, kKey);
    if (!data->getError().empty()) {
      state.SkipWithError(data->getError().c_str());
      break;
    }
    frames = data->bgmSource->getBuffer()->getSampleLength();
    data.reset();
    state.PauseTiming();
    device->renderBlocks(2);  // the pool sweep frees the dropped source and its samples
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames);
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
}
BENCHMARK(BM_PackageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
