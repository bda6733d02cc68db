// DecodeResampleBench.cpp: a minute of 44.1 kHz music decoded whole into the mixer's
// format from WAVE, MP3 (lame) and Ogg Vorbis (oggenc), and the resamplers we could use
// side by side: libsamplerate's fastest and medium sinc converters and SDL's audio
// stream, each with the time per minute of stereo music and its quality as counters
// (THD+N of -6 dBFS tones, the level of a tone near the top of the band, and what is
// left of a tone above the new band).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Log.h"
#include "sound/PcmBuffer.h"
#include "sound/Resampler.h"
#include "sound/SoundFileDecoder.h"
#include "support/TestPaths.h"
#include "support/ToneFit.h"
#include "support/WavImage.h"

namespace {

constexpr int kMusicRate = 44100;
constexpr int kMusicSeconds = 60;

// Chords over a kick, with a noisy hi-hat so the top of the band has something in it.
std::vector<int16_t> synthMusic(int rate, int seconds) {
  std::vector<int16_t> s;
  s.reserve(static_cast<size_t>(rate) * seconds * 2);
  const double notes[] = {196.0, 246.94, 293.66, 392.0, 493.88};
  uint32_t seed = 1;
  for (int f = 0; f < rate * seconds; ++f) {
    const double t = static_cast<double>(f) / rate;
    const int bar = static_cast<int>(t / 2.0);
    const double beat = std::fmod(t, 0.5);
    double l = 0, r = 0;
    for (int k = 0; k < 3; ++k) {
      const double v = std::sin(2 * M_PI * notes[(bar + 2 * k) % 5] * t);
      l += v * (k == 2 ? 0.5 : 1.0);
      r += v * (k == 0 ? 0.5 : 1.0);
    }
    seed = seed * 1664525u + 1013904223u;
    const double hat = std::fmod(t, 0.25) < 0.03 ? (static_cast<double>(seed >> 16) / 32768.0 - 1.0) : 0.0;
    const double kick = std::exp(-8.0 * beat) * std::sin(2 * M_PI * 55.0 * t);
    s.push_back(static_cast<int16_t>(5000 * l + 8000 * kick + 2500 * hat));
    s.push_back(static_cast<int16_t>(5000 * r + 8000 * kick + 2500 * hat));
  }
  return s;
}

std::vector<unsigned char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The minute of music as "wav", "mp3" (lame, 192 kb/s) or "ogg" (oggenc), made once in the
// build tree; empty when the encoder is missing. Encoders run as separate processes.
std::vector<unsigned char> musicFile(const std::string& kind) {
  const std::string dir = testing_support::buildPath("bench/sound");
  const std::string wav = dir + "/music44k" + std::to_string(kMusicSeconds) + ".wav";
  const std::string path = dir + "/music44k" + std::to_string(kMusicSeconds) + "." + kind;
  if (!std::filesystem::exists(wav)) {
    std::filesystem::create_directories(dir);
    auto image = testing_support::makeWavImage(2, kMusicRate, synthMusic(kMusicRate, kMusicSeconds));
    std::ofstream(wav + ".tmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::filesystem::rename(wav + ".tmp", wav);
  }
  if (!std::filesystem::exists(path)) {
    const std::string command = kind == "mp3" ? "lame --quiet -b 192 '" + wav + "' '" + path + ".tmp'"
                                              : "oggenc -Q -o '" + path + ".tmp' '" + wav + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::filesystem::rename(path + ".tmp", path);
  }
  return readAll(path);
}

void BM_DecodeResample(benchmark::State& state, const std::string& kind) {
  engine::setLogQuiet(true);
  const std::vector<unsigned char> file = musicFile(kind);
  if (file.empty()) {
    state.SkipWithError(("no bench " + kind + " (is its encoder installed?)").c_str());
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    auto buffer = sound::SoundFileDecoder::decode(file.data(), file.size(), "bench." + kind);
    frames = buffer ? buffer->getSampleLength() : 0;
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["x_realtime"] = benchmark::Counter(kMusicSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time: the decode of a long Ogg and the resampler use several threads.
BENCHMARK_CAPTURE(BM_DecodeResample, wave, std::string("wav"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeResample, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DecodeResample, ogg, std::string("ogg"))->Unit(benchmark::kMillisecond)->UseRealTime();

enum resampler_t { SRC_FAST_ONE_THREAD, SRC_MEDIUM_ONE_THREAD, SRC_MEDIUM_THREADS, SDL_STREAM };

std::vector<int16_t> viaSdlStream(const std::vector<int16_t>& in, int rate) {
  std::vector<int16_t> out;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, AUDIO_S16SYS, 2, 48000);
  if (!stream) return out;
  SDL_AudioStreamPut(stream, in.data(), static_cast<int>(in.size() * 2));
  SDL_AudioStreamFlush(stream);
  out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / 2);
  const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * 2));
  out.resize(static_cast<size_t>(std::max(got, 0)) / 2);
  SDL_FreeAudioStream(stream);
  return out;
}

// Stereo at 48 kHz from stereo at rate, through the chosen resampler.
std::vector<int16_t> resample(resampler_t which, const std::vector<int16_t>& in, int rate) {
  if (which == SDL_STREAM) return viaSdlStream(in, rate);
  auto samples = sound::PcmBuffer::allocate(static_cast<int64_t>(in.size() / 2), 2);
  std::copy(in.begin(), in.end(), samples.get());
  auto buffer = sound::PcmBuffer::create(std::move(samples), static_cast<int>(in.size() / 2), {rate, 16, 2});
  const auto quality = which == SRC_FAST_ONE_THREAD ? sound::RESAMPLE_FAST : sound::RESAMPLE_MEDIUM;
  auto out = sound::Resampler::toStereo(*buffer, 48000, quality, which == SRC_MEDIUM_THREADS ? 0 : 1);
  return out ? std::vector<int16_t>(out->getSamples(), out->getSamples() + 2 * out->getSampleLength())
             : std::vector<int16_t>{};
}

std::vector<int16_t> stereoTone(int rate, double hz, double seconds, double amplitude) {
  std::vector<int16_t> s;
  for (int f = 0; f < static_cast<int>(seconds * rate); ++f) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * f / rate)));
    s.insert(s.end(), {v, v});
  }
  return s;
}

// THD+N in dB of a -6 dBFS tone of hz taken from 44.1 kHz to 48 kHz.
double thdn(resampler_t which, double hz) {
  const std::vector<int16_t> out = resample(which, stereoTone(kMusicRate, hz, 2.0, 16384), kMusicRate);
  const int64_t frames = static_cast<int64_t>(out.size() / 2);
  return testing_support::toneResidualDb(out.data(), 2, 0, 4800, frames - 4800, 48000, hz);
}

// The level in dB, against the input's, of a -6 dBFS tone of hz taken from rate to 48 kHz:
// near 0 inside the band kept; for a tone above 24 kHz what folds back into the band
// (0 dB: all of it; about -87 dB is under half an LSB, the floor of this measure).
double levelDb(resampler_t which, int rate, double hz) {
  const std::vector<int16_t> out = resample(which, stereoTone(rate, hz, 2.0, 16384), rate);
  const size_t frames = out.size() / 2;
  double sum = 0;
  for (size_t f = frames / 10; f < frames - frames / 10; ++f) sum += std::pow(out[2 * f], 2);
  const double rms = std::sqrt(sum / static_cast<double>(frames - 2 * (frames / 10)));
  return 20 * std::log10(std::max(rms, 0.5) / (16384 / std::sqrt(2.0)));
}

void BM_Resample(benchmark::State& state, resampler_t which) {
  engine::setLogQuiet(true);
  const std::vector<int16_t> music = synthMusic(kMusicRate, kMusicSeconds);
  int64_t frames = 0;
  for (auto _ : state) {
    std::vector<int16_t> out = resample(which, music, kMusicRate);
    frames = static_cast<int64_t>(out.size() / 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["length_error"] = static_cast<double>(frames - int64_t{kMusicSeconds} * 48000);
  state.counters["thdn_1k_db"] = thdn(which, 1000);
  state.counters["thdn_15k_db"] = thdn(which, 15000);
  state.counters["level_19k_db"] = levelDb(which, kMusicRate, 19000);
  state.counters["alias_30k_db"] = levelDb(which, 96000, 30000);
}
BENCHMARK_CAPTURE(BM_Resample, src_fast, SRC_FAST_ONE_THREAD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Resample, src_medium, SRC_MEDIUM_ONE_THREAD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Resample, src_medium_threads, SRC_MEDIUM_THREADS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Resample, sdl_stream, SDL_STREAM)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
