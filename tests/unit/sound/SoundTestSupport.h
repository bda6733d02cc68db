// SoundTestSupport.h: an engine on the virtual device, driven block by block,
// and builders of small PCM, WAVE and Ogg fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundSource.h"
#include "sound/WaveBuffer.h"
#include "support/WavImage.h"

namespace sound_test {

constexpr int kBlockFrames = 384;

// A RIFF/WAVE image: a 16-byte "fmt " chunk, then "data" with the given bytes.
using testing_support::makeWavImage;

// A buffer holding these interleaved samples (built through WaveBuffer).
std::shared_ptr<sound::WaveBuffer> makePcm(const std::vector<int16_t>& samples, int channels, int rate = 48000);
// frames frames of a constant value in every channel.
std::shared_ptr<sound::WaveBuffer> makeConstant(int16_t value, int frames, int channels = 2, int rate = 48000);
// frames frames whose sample f holds f % 32768 in every channel.
std::shared_ptr<sound::WaveBuffer> makeRamp(int frames, int channels = 2, int rate = 48000);

std::vector<unsigned char> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Runs a command line; true when it exits 0.
bool runCommand(const std::string& command);
bool haveTool(const std::string& tool);

// Encodes a WAV with oggenc (a separate process: this program links Tremor only).
bool encodeOgg(const std::string& wavPath, const std::string& oggPath, const std::string& options = "");
// A tone of seconds at rate with channels, as a WAV file.
bool writeToneWav(const std::string& path, int rate, int channels, double seconds, double hz);

// Interleaved 16-bit samples of a WAV file read by SDL (an independent parser).
bool loadWavWithSdl(const std::string& path, std::vector<int16_t>* samples, int* channels, int* rate);

// The engine on the virtual device at 48000, 16, 2. SetUp plays the start-up
// silence, so each mix() is one block through Sound::onMix.
class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders count blocks; returns the last.
  const int16_t* mix(int count = 1);
  // The main thread's part of a frame: frees what the sweeps handed over; returns how many.
  size_t freeSwept() const;
  int16_t left(int frame) const { return device()->getLastBlock()[2 * frame]; }
  int16_t right(int frame) const { return device()->getLastBlock()[2 * frame + 1]; }
  sound::SoundDeviceVirtual* device() const { return sound::Sound::getInstance()->getVirtualDevice(); }
  const std::shared_ptr<sound::SoundMixer>& root() const { return sound::Sound::getInstance()->getRootMixer(); }
  size_t rootChildren() const { return root()->getChildren().size(); }
};

}  // namespace sound_test
