// SoundDeviceVirtual.h: a device without output. Its owner renders blocks on demand
// (tests, headless runs), so the owner's thread is the audio thread. The output
// can be appended to a WAV file. Its blocks are untimed, so the play clock is the
// mixed position, block by block and the same on every run; a test that plays a sound
// card instead gives each block the stamp a real device would (renderTimedBlock).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sound/SoundDevice.h"

namespace sound {

class SoundDeviceVirtual : public SoundDevice {
 public:
  explicit SoundDeviceVirtual(ISoundCallback* callback);
  ~SoundDeviceVirtual() override;

  int initialize(const sound_info_t* format) override;  // always 0
  void finalize() override;                              // also closes the WAV file
  void onPause() override { _paused = true; }
  void onResume() override { _paused = false; }

  // Renders count blocks (none while paused or before initialize). As on a real
  // device, the first block after initialize is the silence queued at start,
  // not a mixed one. Returns the blocks rendered.
  int renderBlocks(int count);

  // Renders the blocks that fall within this much time, carrying the remainder
  // exactly to the next call: renderForTime(1, 60) each frame renders
  // 125 blocks every 60 frames. Keep unitsPerSecond the same from call to call;
  // a new value drops the carried remainder. Time spent paused is dropped too.
  int renderForTime(int64_t timeUnits, int64_t unitsPerSecond);
  int renderForMicroseconds(int64_t us) { return renderForTime(us, 1000000); }

  // Renders one block as a timed device would at callbackNs, with aheadFrames still
  // queued ahead of it (ISoundCallback::onBlockTiming). The start-up silence takes the
  // first call, as above. False while paused or before initialize.
  bool renderTimedBlock(int64_t callbackNs, int aheadFrames);

  // Appends every later block to a 16-bit stereo WAV at the device rate. The
  // header is completed at stopWavOutput or finalize.
  bool startWavOutput(const std::string& path);
  void stopWavOutput();

  const int16_t* getLastBlock() const { return _block.data(); }  // interleaved stereo, 384 frames
  int64_t getBlockCount() const { return _blockCount; }         // blocks rendered since initialize

 private:
  void renderOne(bool timed = false, int64_t callbackNs = 0, int aheadFrames = 0);

  std::array<int16_t, BLOCK_BYTES / 2> _block{};
  bool _initialized = false;
  bool _paused = false;
  bool _primed = false;  // the start-up silence has been played
  int32_t _rate = 48000;
  int64_t _blockCount = 0;
  int64_t _carry = 0;  // frames x unitsPerSecond not yet rendered
  int64_t _carryUnits = 0;
  std::FILE* _wav = nullptr;
  uint32_t _wavDataBytes = 0;
};

}  // namespace sound
