// SoundDeviceSDLTest.cpp: the SDL device pulls whole blocks through onMix, and an
// output that cannot open gives way to the silent device, which keeps sound time running.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "base/Log.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceSDL.h"
#include "sound/SoundDeviceSilent.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "sound/SoundSource.h"

namespace {

class CountingCallback : public sound::ISoundCallback {
 public:
  void onMix(void* block, int byteLength, int a, int b) override {
    if (byteLength != 1536 || a != 2 || b != 2) badBlocks.fetch_add(1);
    std::fill_n(static_cast<int16_t*>(block), byteLength / 2, int16_t{1});
    blocks.fetch_add(1);
  }
  std::atomic<int> blocks{0};
  std::atomic<int> badBlocks{0};
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    const char* old = std::getenv(name);
    _had = old != nullptr;
    if (_had) _old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (_had) {
      setenv(_name, _old.c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  const char* _name;
  bool _had = false;
  std::string _old;
};

}  // namespace

TEST(SoundDeviceSDL, DummyDriverPullsWholeBlocks) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  CountingCallback callback;
  sound::SoundDeviceSDL device(&callback);
  sound_info_t format{48000, 16, 2};
  ASSERT_EQ(device.initialize(&format), 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (callback.blocks.load() < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  device.onPause();
  device.onResume();
  device.finalize();
  EXPECT_GE(callback.blocks.load(), 5);
  EXPECT_EQ(callback.badBlocks.load(), 0);
}

// Numbers each rendered block: block k holds k in every sample. Keeps each block's stamp.
class NumberingCallback : public sound::ISoundCallback {
 public:
  struct stamp_t {
    int64_t callbackNs;
    int aheadFrames;
  };
  void onBlockTiming(int64_t callbackNs, int aheadFrames) override { pending = {callbackNs, aheadFrames}; }
  void onMix(void* block, int byteLength, int, int) override {
    ++count;
    std::fill_n(static_cast<int16_t*>(block), byteLength / 2, static_cast<int16_t>(count));
    stamps.push_back(pending);
    pending = {-1, -1};
  }
  int count = 0;
  stamp_t pending{-1, -1};
  std::vector<stamp_t> stamps;
};

// Block k starts at byte 1536 k of the stream; the request holding that byte stamps it with
// its own time and, ahead of it, SDL's buffer plus the frames that request gave out before.
TEST(SoundDeviceSDL, OddRequestSizesStillRenderWholeBlocksInOrderEachStampedWhereItStarts) {
  NumberingCallback callback;
  sound::SoundDeviceSDL device(&callback);  // not opened: the FIFO alone, SDL's buffer one block
  std::vector<int16_t> stream;
  std::vector<int> requestStarts;  // stream byte at which each request began
  const std::vector<int> lengths{1000, 100, 2000, 1536, 6, 3074, 4096};
  for (size_t i = 0; i < lengths.size(); ++i) {
    requestStarts.push_back(static_cast<int>(stream.size() * 2));
    std::vector<int16_t> chunk(static_cast<size_t>(lengths[i] / 2));
    device.fill(reinterpret_cast<Uint8*>(chunk.data()), lengths[i], static_cast<int64_t>(i) * 1000);
    stream.insert(stream.end(), chunk.begin(), chunk.end());
  }
  ASSERT_EQ(stream.size() * 2, 1000u + 100 + 2000 + 1536 + 6 + 3074 + 4096);
  for (size_t i = 0; i < stream.size(); ++i) {
    ASSERT_EQ(stream[i], static_cast<int16_t>(i / 768)) << i;  // block 0 is the start-up silence
  }
  EXPECT_EQ(callback.count, static_cast<int>((stream.size() - 1) / 768));
  ASSERT_EQ(callback.stamps.size(), static_cast<size_t>(callback.count));
  for (int k = 1; k <= callback.count; ++k) {
    const int startByte = 1536 * k;
    const auto request = std::upper_bound(requestStarts.begin(), requestStarts.end(), startByte) - requestStarts.begin() - 1;
    const auto& stamp = callback.stamps[static_cast<size_t>(k - 1)];
    EXPECT_EQ(stamp.callbackNs, request * 1000) << "block " << k;
    EXPECT_EQ(stamp.aheadFrames, device.getBufferFrames() + (startByte - requestStarts[static_cast<size_t>(request)]) / 4)
        << "block " << k;
  }
}

TEST(SoundDeviceSDL, UnopenableOutputFallsBackToSilentBlocksInRealTime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::setLogQuiet(true);
  sound_info_t format{48000, 16, 2};
  sound::Sound* engineSound = sound::Sound::getInstance();
  EXPECT_NE(engineSound->initialize(&format, sound::E_SOUND_DEVICE_SDL), 0);
  EXPECT_TRUE(engineSound->isOutputUnavailable());
  EXPECT_NE(dynamic_cast<sound::SoundDeviceSilent*>(engineSound->getDevice()), nullptr);
  EXPECT_EQ(engineSound->getVirtualDevice(), nullptr);
  {
    auto source = sound::SoundSource::create(sound_test::makeConstant(100, 48000 * 10));
    source->play(false);
    // Nobody renders: the device's own thread runs the command and moves the clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->getCurrentTime() < 100 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(source->isPlay());
    EXPECT_GE(source->getCurrentTime(), 100);
    engineSound->pause();
    const long long paused = source->getCurrentTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source->getCurrentTime(), paused);
    engineSound->resume();
  }
  engineSound->finalize();
  EXPECT_FALSE(engineSound->isOutputUnavailable());
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
  engine::setLogQuiet(false);
}
