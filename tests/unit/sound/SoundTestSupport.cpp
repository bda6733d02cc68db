// SoundTestSupport.cpp: the virtual-device fixture and fixture builders.
#include "SoundTestSupport.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/Log.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundNodePool.h"

namespace sound_test {

// Goes through a complete WAVE image instead of filling a buffer directly, so each PCM fixture
// also passes through the WaveBuffer parser.
std::shared_ptr<sound::WaveBuffer> makePcm(const std::vector<int16_t>& samples, int channels, int rate) {
  auto image = makeWavImage(channels, rate, samples);
  return sound::WaveBuffer::create(image.data(), static_cast<int>(image.size()));
}

std::shared_ptr<sound::WaveBuffer> makeConstant(int16_t value, int frames, int channels, int rate) {
  return makePcm(std::vector<int16_t>(static_cast<size_t>(frames * channels), value), channels, rate);
}

std::shared_ptr<sound::WaveBuffer> makeRamp(int frames, int channels, int rate) {
  std::vector<int16_t> s;
  for (int f = 0; f < frames; ++f) {
    // The wrap keeps the value inside int16_t: frame 32767 holds 32767 and frame 32768 starts
    // again at 0.
    for (int c = 0; c < channels; ++c) s.push_back(static_cast<int16_t>(f % 32768));
  }
  return makePcm(s, channels, rate);
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy raw bytes without skipping whitespace. A file that can't be
  // opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool runCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

bool haveTool(const std::string& tool) { return runCommand("command -v " + tool + " >/dev/null 2>&1"); }

bool encodeOgg(const std::string& wavPath, const std::string& oggPath, const std::string& options) {
  // The paths are quoted so spaces survive the shell, while options stays unquoted so it can carry
  // several arguments.
  return runCommand("oggenc -Q " + options + " -o '" + oggPath + "' '" + wavPath + "'");
}

bool writeToneWav(const std::string& path, int rate, int channels, double seconds, double hz) {
  std::vector<int16_t> s;
  const int frames = static_cast<int>(seconds * rate);
  for (int f = 0; f < frames; ++f) {
    double t = static_cast<double>(f) / rate;
    for (int c = 0; c < channels; ++c) {
      // Channel c plays hz * (c + 1), so 440 gives 440 on the left and 880 on the right, and
      // swapped channels can be told apart.
      s.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * (c + 1) * t)));
    }
  }
  return writeFile(path, makeWavImage(channels, rate, s));
}

bool loadWavWithSdl(const std::string& path, std::vector<int16_t>* samples, int* channels, int* rate) {
  SDL_AudioSpec spec{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &bytes, &length)) return false;
  // Other sample formats return false and leave the outputs untouched.
  bool ok = spec.format == AUDIO_S16LSB;
  if (ok) {
    samples->assign(length / 2, 0);
    // Halving and doubling drops an odd last byte: a length of 7 copies 6 bytes into 3 samples.
    std::memcpy(samples->data(), bytes, length / 2 * 2);
    *channels = spec.channels;
    *rate = spec.freq;
  }
  // SDL allocated the bytes, so they go back to SDL whether or not the format was accepted.
  SDL_FreeWAV(bytes);
  return ok;
}

void SoundEngineTest::SetUp() {
  engine::setLogQuiet(true);
  sound_info_t format{48000, 16, 2};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  // A fatal failure here leaves SetUp before the device is used. GoogleTest then skips the test
  // body but still runs TearDown.
  ASSERT_NE(device(), nullptr);
  device()->renderBlocks(1);  // the start-up silence
}

void SoundEngineTest::TearDown() {
  // Finalizing comes first, while the node pool and command manager still exist. Releasing the
  // singletons afterwards keeps nodes and queued commands from reaching the next test.
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
  // Undoes any clock a test installed, since that choice would outlast the fixture.
  sound::SoundClock::useSystemClock();
  engine::setLogQuiet(false);
}

size_t SoundEngineTest::freeSwept() const { return sound::SoundNodePool::getInstance()->freeSweptNodes(); }

const int16_t* SoundEngineTest::mix(int count) {
  device()->renderBlocks(count);
  // left() and right() read this same block, so they show the state after the latest mix().
  return device()->getLastBlock();
}

}  // namespace sound_test
