// SoundDeviceVirtual.cpp: blocks on demand, exact time-to-block carry, WAV capture.
#include "sound/SoundDeviceVirtual.h"

#include <cstring>

#include "base/Log.h"

namespace sound {

namespace {
// Renders blocks only when the owner asks, counts them and can copy them to a WAV file. The three
// render calls all end in renderOne, which plays one silent block after initialize and mixes from
// then on. A capture starts with a header that claims no data and gets its real sizes when it is
// stopped, so the file is complete only after that.
constexpr int kWavHeaderBytes = 44;

// Stores the low 16 bits, low byte first whatever the host's byte order; putU32 builds on it, so
// 0x00010203 becomes 03 02 01 00.
void putU16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void putU32(unsigned char* p, uint32_t v) {
  putU16(p, v & 0xFFFF);
  putU16(p + 2, v >> 16);
}

// RIFF header of a 16-bit stereo PCM file holding dataBytes bytes.
void makeWavHeader(unsigned char* h, int32_t rate, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  putU32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  putU32(h + 16, 16);
  putU16(h + 20, 1);
  putU16(h + 22, SoundDevice::BLOCK_CHANNELS);
  putU32(h + 24, static_cast<uint32_t>(rate));
  // Bytes per second at 4 bytes a frame: 48000 Hz gives 192000.
  putU32(h + 28, static_cast<uint32_t>(rate) * 4);
  putU16(h + 32, 4);
  putU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  putU32(h + 40, dataBytes);
}
}  // namespace

SoundDeviceVirtual::SoundDeviceVirtual(ISoundCallback* callback) : SoundDevice(callback) {}

SoundDeviceVirtual::~SoundDeviceVirtual() { finalize(); }

int SoundDeviceVirtual::initialize(const sound_info_t* format) {
  if (format && format->rate > 0) _rate = format->rate;
  _initialized = true;
  _paused = false;
  _primed = false;
  _blockCount = 0;
  _carry = 0;
  _block.fill(0);
  return 0;
}

void SoundDeviceVirtual::finalize() {
  stopWavOutput();
  _initialized = false;
}

void SoundDeviceVirtual::renderOne(bool timed, int64_t callbackNs, int aheadFrames) {
  if (_primed) {
    if (timed) _callback->onBlockTiming(callbackNs, aheadFrames);
    _callback->onMix(_block.data(), BLOCK_BYTES, 2, 2);
  } else {
    _block.fill(0);
    _primed = true;
  }
  ++_blockCount;
  // Only blocks written whole are counted, so the final header never claims the bytes of a short
  // write.
  if (_wav && std::fwrite(_block.data(), 1, BLOCK_BYTES, _wav) == BLOCK_BYTES) _wavDataBytes += BLOCK_BYTES;
}

int SoundDeviceVirtual::renderBlocks(int count) {
  if (!_initialized || _paused) return 0;
  for (int i = 0; i < count; ++i) renderOne();
  return count > 0 ? count : 0;
}

bool SoundDeviceVirtual::renderTimedBlock(int64_t callbackNs, int aheadFrames) {
  if (!_initialized || _paused) return false;
  renderOne(true, callbackNs, aheadFrames);
  return true;
}

int SoundDeviceVirtual::renderForTime(int64_t timeUnits, int64_t unitsPerSecond) {
  if (!_initialized || _paused || unitsPerSecond <= 0 || timeUnits <= 0) return 0;
  if (unitsPerSecond != _carryUnits) {
    _carryUnits = unitsPerSecond;
    _carry = 0;
  }
  // In frame x unit: a block is BLOCK_FRAMES x unitsPerSecond of them.
  _carry += timeUnits * _rate;
  // Counting in frames times units avoids rounding. At 48000 Hz, a call with 1 and 60 adds 48000
  // against a block of 384 x 60 = 23040: 2 blocks, with 1920 carried. On the twelfth call the
  // carry fills a block and 3 are rendered.
  const int64_t blockSize = int64_t{BLOCK_FRAMES} * unitsPerSecond;
  int64_t blocks = _carry / blockSize;
  _carry -= blocks * blockSize;
  return renderBlocks(static_cast<int>(blocks));
}

bool SoundDeviceVirtual::startWavOutput(const std::string& path) {
  stopWavOutput();
  _wav = std::fopen(path.c_str(), "wb");
  if (!_wav) {
    engine::log("SOUND", "cannot write WAV output %s", path.c_str());
    return false;
  }
  unsigned char header[kWavHeaderBytes];
  makeWavHeader(header, _rate, 0);
  std::fwrite(header, 1, sizeof header, _wav);
  _wavDataBytes = 0;
  return true;
}

void SoundDeviceVirtual::stopWavOutput() {
  if (!_wav) return;
  unsigned char header[kWavHeaderBytes];
  makeWavHeader(header, _rate, _wavDataBytes);
  // The new header has the same 44 bytes as the first one, so it replaces it without touching the
  // samples behind it.
  std::fseek(_wav, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, _wav);
  std::fclose(_wav);
  _wav = nullptr;
}

}  // namespace sound
