// PackageLoadBench.cpp: opening a 120 s music package as a play does: decipher,
// unzip, chart load and the whole music decoded (compare with scripts/bench.d/oggdec.sh,
// which times oggdec on the same bgm.ogg).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchOgg.h"
#include "base/Log.h"
#include "scenes/game/MusicGameData.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"

namespace {

constexpr const char* kKey = "benchPackageKey1";

void BM_PackageLoad(benchmark::State& state) {
  const std::string path = bench_support::benchPackagePath(120, kKey);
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
