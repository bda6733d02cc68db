// SoundBench.cpp: the mixing block with many playing sources or keysound voices, the block
// that lets go of a decoded music, and a whole-BGM Ogg Vorbis decode (compare with
// scripts/bench.d/oggdec.sh on the same file).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchOgg.h"
#include "base/Log.h"
#include "sound/KeysoundPlayer.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "sound/SoundSource.h"
#include "sound/WaveBuffer.h"
#include "support/TestPaths.h"
#include "support/WavImage.h"

namespace {

constexpr int kRate = 48000;

// A 16-bit stereo WAV image of a few drifting tones over a slow beat.
std::vector<unsigned char> synthWav(double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * 2);
  const double notes[] = {220.0, 277.18, 329.63, 440.0, 554.37};
  for (uint32_t f = 0; f < frames; ++f) {
    double t = static_cast<double>(f) / kRate;
    int bar = static_cast<int>(t / 2.0);
    double beat = std::exp(-8.0 * std::fmod(t, 0.5));
    double l = 0.0, r = 0.0;
    for (int k = 0; k < 3; ++k) {
      double hz = notes[(bar + 2 * k) % 5] * (1.0 + 0.002 * std::sin(0.3 * t + k));
      double s = std::sin(2.0 * M_PI * hz * t);
      l += s * (k == 2 ? 0.5 : 1.0);
      r += s * (k == 0 ? 0.5 : 1.0);
    }
    double kick = beat * std::sin(2.0 * M_PI * 60.0 * t);
    samples.push_back(static_cast<int16_t>(6000.0 * l + 8000.0 * kick));
    samples.push_back(static_cast<int16_t>(6000.0 * r + 8000.0 * kick));
  }
  return testing_support::makeWavImage(2, kRate, samples);
}

}  // namespace

std::string bench_support::benchOggPath(int seconds) {
  const std::string dir = testing_support::buildPath("bench/sound");
  const std::string ogg = dir + "/bgm" + std::to_string(seconds) + ".ogg";
  if (std::filesystem::exists(ogg)) return ogg;
  std::filesystem::create_directories(dir);
  const std::string wav = dir + "/bgm" + std::to_string(seconds) + ".wav";
  auto image = synthWav(seconds);
  std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                             static_cast<std::streamsize>(image.size()));
  // A separate process: this program links Tremor, never libvorbisenc.
  std::string command = "oggenc -Q -o '" + ogg + ".tmp' '" + wav + "' && mv '" + ogg + ".tmp' '" + ogg + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::filesystem::remove(wav);
  return ogg;
}

namespace {

using bench_support::benchOggPath;

void BM_MixBlock(benchmark::State& state) {
  engine::setLogQuiet(true);
  sound_info_t format{kRate, 16, 2};
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  auto* device = sound::Sound::getInstance()->getVirtualDevice();
  std::vector<int16_t> noise(static_cast<size_t>(kRate) * 2 * 2);
  uint32_t seed = 1;
  for (auto& s : noise) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(seed >> 20);
  }
  std::vector<unsigned char> image = testing_support::makeWavImage(2, kRate, noise);
  auto buffer = sound::WaveBuffer::create(image.data(), static_cast<int>(image.size()));
  if (buffer->getSampleLength() != kRate * 2) {
    state.SkipWithError("noise buffer did not parse");
    return;
  }
  std::vector<std::shared_ptr<sound::SoundSource>> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto source = sound::SoundSource::create(buffer);
    source->setVolume(0.1f);
    source->play(true);
    sources.push_back(source);
  }
  device->renderBlocks(2);  // start-up silence, then the block that runs the plays
  for (auto _ : state) {
    device->renderBlocks(1);
    benchmark::DoNotOptimize(device->getLastBlock()[0]);
  }
  state.counters["mixing"] = static_cast<double>(sound::Sound::getInstance()->getRootMixer()->getChildren().size());
  sources.clear();
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
}
BENCHMARK(BM_MixBlock)->Arg(32);

// The block with range(0) keysound voices sounding at once, on distinct buffers, started
// by cues on a looping music's clock: every loop the cursor goes back and all of them start
// again, so that work is in the average too. "block_pct" is the time against the 8 ms block.
void BM_MixBlockKeysounds(benchmark::State& state) {
  engine::setLogQuiet(true);
  sound_info_t format{kRate, 16, 2};
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  auto* device = sound::Sound::getInstance()->getVirtualDevice();
  const int voices = static_cast<int>(state.range(0));
  constexpr int kLoopFrames = 400 * 384;  // 3.2 s: the voices end where the music loops
  std::vector<std::shared_ptr<sound::SoundBuffer>> sounds;
  uint32_t seed = 1;
  for (int v = 0; v < voices; ++v) {
    std::vector<int16_t> noise(static_cast<size_t>(kLoopFrames) * 2);
    for (auto& s : noise) {
      seed = seed * 1664525u + 1013904223u;
      s = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) / 64 - 512);
    }
    std::vector<unsigned char> image = testing_support::makeWavImage(2, kRate, noise);
    sounds.push_back(sound::WaveBuffer::create(image.data(), static_cast<int>(image.size())));
  }
  std::vector<unsigned char> silence = testing_support::makeWavImage(2, kRate, std::vector<int16_t>(kLoopFrames * 2, 0));
  auto music = sound::SoundSource::create(sound::WaveBuffer::create(silence.data(), static_cast<int>(silence.size())));
  sound::KeysoundPlayer player;
  player.load(sound::KeysoundBank::create(std::move(sounds)));
  std::vector<sound::keysound_cue_t> cues;
  for (int v = 0; v < voices; ++v) cues.push_back({0, v, -1});
  player.scheduleCues(cues, music, 0);
  music->play(true);
  device->renderBlocks(2);  // start-up silence, then the block that starts them
  int sounding = player.getMixer()->getActiveVoices();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    device->renderBlocks(1);
    benchmark::DoNotOptimize(device->getLastBlock()[0]);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sounding = std::min(sounding, player.getMixer()->getActiveVoices());
  state.counters["voices"] = sounding;
  if (state.iterations() > 0) {
    state.counters["block_pct"] = 100.0 * wall / static_cast<double>(state.iterations()) / (384.0 / kRate);
  }
  player.load(nullptr);
  music.reset();
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
}
// Named with the block above: the same measurement, keysound voices instead of sources.
const auto* const kMixBlockKeysounds = benchmark::RegisterBenchmark("BM_MixBlock/keysounds", BM_MixBlockKeysounds)->Arg(64);

// A chart's keysound folder loaded on the loader thread: range(0) WAVE files of 0.3 s at
// 44.1 kHz mono, as BMS charts ship them, decoded and converted to 48 kHz stereo.
void BM_KeysoundBankLoad(benchmark::State& state) {
  engine::setLogQuiet(true);
  const int count = static_cast<int>(state.range(0));
  const std::string dir = testing_support::buildPath("bench/keysounds" + std::to_string(count));
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back("k" + std::to_string(i) + ".wav");
    const std::string path = dir + "/" + names.back();
    if (std::filesystem::exists(path)) continue;
    std::vector<int16_t> tone(13230);
    for (size_t f = 0; f < tone.size(); ++f) {
      tone[f] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * (100 + i) * static_cast<double>(f) / 44100) *
                                     std::exp(-static_cast<double>(f) / 4000));
    }
    std::vector<unsigned char> image = testing_support::makeWavImage(1, 44100, tone);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
  }
  size_t bytes = 0;
  int loaded = 0;
  for (auto _ : state) {
    auto bank = sound::KeysoundBank::load(dir, names);
    bytes = bank->getMemoryBytes();
    loaded = bank->getLoadedCount();
  }
  state.counters["loaded"] = loaded;
  state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_KeysoundBankLoad)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DecodeOggFull(benchmark::State& state) {
  std::string path = benchOggPath();
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (ogg.empty()) {
    state.SkipWithError("no bench Ogg (is oggenc installed?)");
    return;
  }
  int64_t frames = 0;
  // The decode of a long music runs on several threads: the speed against real time is
  // taken from the wall clock, not from this thread's CPU time.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto buffer = sound::OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
    frames = buffer->getSampleLength();
    benchmark::DoNotOptimize(buffer->getSamples());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["frames"] = static_cast<double>(frames);
  if (wall > 0) {
    state.counters["x_realtime"] = static_cast<double>(frames) / kRate * static_cast<double>(state.iterations()) / wall;
  }
}
BENCHMARK(BM_DecodeOggFull)->Unit(benchmark::kMillisecond);

// The block whose sweep lets go of a fully decoded two-minute music (its source and
// buffer dropped by the game): the time is that block's, the counter the worst one.
void BM_MixBlockWhileReleasing(benchmark::State& state) {
  std::string path = benchOggPath();
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (ogg.empty()) {
    state.SkipWithError("no bench Ogg (is oggenc installed?)");
    return;
  }
  // glibc raises its mmap threshold past a large block once one is freed, so only a
  // process's first release of a long music gives its pages back (the costly part).
  // A fixed threshold (glibc's default) makes every release that first one. It stays
  // fixed for the benchmarks after this one.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  engine::setLogQuiet(true);
  sound_info_t format{kRate, 16, 2};
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  auto* device = sound::Sound::getInstance()->getVirtualDevice();
  device->renderBlocks(1);  // the start-up silence
  double worst = 0.0;
  for (auto _ : state) {
    auto music = sound::SoundSource::create(sound::OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size())));
    music->play(false);
    device->renderBlocks(2);
    music.reset();  // only the pool holds it now: the next block's sweep lets it go
    const auto start = std::chrono::steady_clock::now();
    device->renderBlocks(1);
    const double block = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(block);
    worst = std::max(worst, block);
    sound::SoundNodePool::getInstance()->freeSweptNodes();  // the main thread's part, outside the block
  }
  state.counters["worst_us"] = worst * 1e6;
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
}
// Each iteration decodes a music first: a fixed count keeps the run short.
BENCHMARK(BM_MixBlockWhileReleasing)->UseManualTime()->Iterations(12)->Unit(benchmark::kMicrosecond);

}  // namespace
