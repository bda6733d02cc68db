// PlayClockBench.cpp: how far the play clock (a source's played position between blocks)
// is from what is heard. Against a simulated sound card (callbacks jittered by ±3 ms, its
// rate 0.1 % fast) the truth is known. The silent device runs in real time on an exact
// schedule of its own, so the steady line fitted through all the run's block stamps is
// what it "plays". SDL's dummy driver paces itself by sleeping after each callback, so its
// schedule wanders and no line is its truth: its run shows how the clock rides an
// irregular device. Counters: the clock's error in µs (p50, p99, max), the stamps' own
// scatter about the line (what the clock filters out), the fitted rate, and over
// successive readings the clock's fastest speed against the time that passed and the most
// it ever went back.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "sound/Sound.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceSDL.h"
#include "sound/SoundDeviceSilent.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "sound/SoundSource.h"
#include "support/LengthOnlyBuffer.h"
#include "support/SimulatedSoundCard.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = 384;

// The sound engine on the virtual device; a real-time device of the benchmark's own
// feeds it through Recorder, so the stamps can be kept.
class Engine {
 public:
  Engine() {
    engine::setLogQuiet(true);
    const sound_info_t format{kRate, 16, 2};
    sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
    sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1);  // the start-up silence
  }
  ~Engine() {
    sound::Sound::getInstance()->finalize();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    engine::setLogQuiet(false);
  }
};

// Passes a device's blocks to the engine and keeps their stamps (audio thread).
class Recorder : public sound::ISoundCallback {
 public:
  struct stamp_t {
    int64_t heardNs;  // callback + ahead at the nominal rate
    int64_t block;
  };
  explicit Recorder(size_t capacity) { stamps.reserve(capacity); }
  void onBlockTiming(int64_t callbackNs, int aheadFrames) override {
    sound::Sound::getInstance()->onBlockTiming(callbackNs, aheadFrames);
    if (stamps.size() < stamps.capacity()) {
      stamps.push_back({callbackNs + int64_t{aheadFrames} * 1'000'000'000 / kRate, blocks});
    }
  }
  void onMix(void* block, int byteLength, int a, int b) override {
    sound::Sound::getInstance()->onMix(block, byteLength, a, b);
    ++blocks;
  }
  std::vector<stamp_t> stamps;
  int64_t blocks = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

void reportErrors(benchmark::State& state, const std::vector<double>& errorsUs) {
  std::vector<double> magnitudes;
  magnitudes.reserve(errorsUs.size());
  for (double e : errorsUs) magnitudes.push_back(std::abs(e));
  state.counters["p50_us"] = percentile(magnitudes, 0.50);
  state.counters["p99_us"] = percentile(magnitudes, 0.99);
  state.counters["max_us"] = magnitudes.empty() ? 0 : *std::max_element(magnitudes.begin(), magnitudes.end());
  state.counters["readings"] = static_cast<double>(errorsUs.size());
}

// Ten simulated minutes against the jittery card, read at each callback and halfway to the
// next, the first second left out (a new line's settling).
void BM_PlayClock_SimulatedCard(benchmark::State& state) {
  for (auto _ : state) {
    Engine engineScope;
    auto source = sound::SoundSource::create(std::make_shared<testing_support::LengthOnlyBuffer>(kRate * 660));
    source->play(false);
    testing_support::SimulatedSoundCard card(sound::Sound::getInstance()->getVirtualDevice(), {});
    const int64_t settledNs = card.nextCallbackNs() + 1'000'000'000;
    const int64_t endNs = card.nextCallbackNs() + 600'000'000'000;
    std::vector<double> errorsUs;
    while (card.nextCallbackNs() < endNs) {
      const int64_t callbackNs = card.step();
      for (const int64_t ns : {callbackNs, (callbackNs + card.nextCallbackNs()) / 2}) {
        if (ns < settledNs) continue;
        errorsUs.push_back((source->getPlayedTimeAt(ns) - card.heardFrameAt(ns) / 48.0) * 1000.0);
      }
    }
    reportErrors(state, errorsUs);
  }
}
BENCHMARK(BM_PlayClock_SimulatedCard)->Iterations(1)->Unit(benchmark::kMillisecond);

// Four seconds of a real-time device; the clock is read every 0.3 ms from this thread.
void measureRealTime(benchmark::State& state, sound::SoundDevice& device, Recorder& recorder) {
  auto source = sound::SoundSource::create(std::make_shared<testing_support::LengthOnlyBuffer>(kRate * 60));
  source->play(false);
  const sound_info_t format{kRate, 16, 2};
  if (device.initialize(&format) != 0) {
    state.SkipWithError("the device does not open");
    return;
  }
  struct reading_t {
    int64_t ns;
    double ms;
  };
  std::vector<reading_t> readings;
  readings.reserve(20000);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < until) {
    const int64_t ns = sound::SoundClock::nowNs();
    readings.push_back({ns, source->getPlayedTimeAt(ns)});
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  device.finalize();
  const auto& stamps = recorder.stamps;
  if (stamps.size() < 200) {
    state.SkipWithError("too few blocks");
    return;
  }
  // The least-squares line heardNs = a + b x block, in doubles about the first stamp.
  const double origin = static_cast<double>(stamps.front().heardNs);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& s : stamps) {
    const double x = static_cast<double>(s.block), y = static_cast<double>(s.heardNs) - origin;
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double n = static_cast<double>(stamps.size());
  const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double a = (sy - b * sx) / n;
  std::vector<double> scatterUs;
  for (const auto& s : stamps) {
    scatterUs.push_back((static_cast<double>(s.heardNs) - origin - (a + b * static_cast<double>(s.block))) / 1000.0);
  }
  // The source began with the first mixed block (0): frame f is heard at a + b f / 384 on the line.
  std::vector<double> errorsUs;
  const int64_t settledNs = stamps.front().heardNs + 1'000'000'000;
  const double lastHeardNs = a + b * static_cast<double>(recorder.blocks);
  for (const auto& r : readings) {
    const double t = static_cast<double>(r.ns) - origin;
    if (r.ns < settledNs || t > lastHeardNs) continue;
    const double lineMs = (t - a) / b * kBlockFrames * 1000.0 / kRate;
    errorsUs.push_back((r.ms - lineMs) * 1000.0);
  }
  reportErrors(state, errorsUs);
  double fastest = 0, backwards = 0;
  for (size_t i = 1; i < readings.size(); ++i) {
    const double movedMs = readings[i].ms - readings[i - 1].ms;
    const double elapsedMs = static_cast<double>(readings[i].ns - readings[i - 1].ns) / 1e6;
    if (readings[i].ns < settledNs || elapsedMs <= 0) continue;
    fastest = std::max(fastest, movedMs / elapsedMs);
    backwards = std::max(backwards, -movedMs);
  }
  state.counters["fastest_pct"] = 100.0 * fastest;
  state.counters["backwards_us"] = 1000.0 * backwards;
  std::vector<double> scatter;
  for (double s : scatterUs) scatter.push_back(std::abs(s));
  state.counters["stamp_p99_us"] = percentile(scatter, 0.99);
  state.counters["stamp_max_us"] = *std::max_element(scatter.begin(), scatter.end());
  state.counters["rate_pct"] = 100.0 * (kBlockFrames * 1e9 / kRate) / b;
}

void BM_PlayClock_SilentDevice(benchmark::State& state) {
  for (auto _ : state) {
    Engine engineScope;
    Recorder recorder(2000);
    sound::SoundDeviceSilent device(&recorder);
    measureRealTime(state, device, recorder);
  }
}
BENCHMARK(BM_PlayClock_SilentDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayClock_SdlDummyDriver(benchmark::State& state) {
  for (auto _ : state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine engineScope;
    Recorder recorder(2000);
    sound::SoundDeviceSDL device(&recorder);
    measureRealTime(state, device, recorder);
    unsetenv("SDL_AUDIODRIVER");
  }
}
BENCHMARK(BM_PlayClock_SdlDummyDriver)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
