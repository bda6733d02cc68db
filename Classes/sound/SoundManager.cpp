// SoundManager.cpp: BGM replacement, volumes and fades, and the SE table.
#include "sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/FileUtils.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/OggVorbisStreamBuffer.h"

namespace {
SoundManager* gInstance = nullptr;

std::vector<uint8_t> readWhole(const std::string& path) {
  return engine::FileUtils::getInstance()->getDataFromFile(path);  // empty on failure, logged there
}

// The cap keeps a size beyond INT_MAX from turning negative in the cast.
int sizeOf(const std::vector<uint8_t>& bytes) { return static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)); }
}  // namespace

SoundManager* SoundManager::getInstance() {
  if (!gInstance) gInstance = new SoundManager();
  return gInstance;
}

void SoundManager::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

void SoundManager::playBgm(const std::string& path, bool loop) {
  auto bytes = readWhole(path);
  auto buffer = sound::OggVorbisStreamBuffer::create(bytes.data(), sizeOf(bytes));
  // The node pool holds its own reference to the old source, so this assignment does not destroy
  // it while the audio thread may be mixing it.
  _bgm = sound::SoundSource::create(buffer);
  _bgm->play(loop);
}

void SoundManager::stopBgm() {
  if (!_bgm) return;
  _bgm->stop();
  _bgm.reset();
}

void SoundManager::setBgmVolume(int volume) {
  _bgmVolume = volume;
  if (_bgm) _bgm->setVolume(volume);
}

void SoundManager::fadeInBgm(int ms) {
  // startFade takes a gain, so the stored integer goes through the square-law table first: 80
  // gives (80 / 127)^2, about 0.40.
  if (_bgm) _bgm->startFade(sound::SoundNode::volumeFromInt(_bgmVolume), ms);
}

void SoundManager::fadeOutBgm(int ms) {
  if (_bgm) _bgm->startFade(0.0f, ms);
}

void SoundManager::setBgmLoopPosition(long long startFrame, long long endFrame) {
  if (!_bgm) return;
  sound::SoundSource::loop_info_t info{startFrame, endFrame};
  // Both frames are copied at once, not queued, so the local may go out of scope. They belong to
  // this source, so the next BGM needs them set again. A negative end means the buffer's length.
  _bgm->setLoopInfo(&info);
}

// Derived from the mix position: 88200 frames at 44100 per second give 2000.
long long SoundManager::getBgmCurrentTime() { return _bgm ? _bgm->getCurrentTime() : 0; }

void SoundManager::registSe(const std::string& name, const std::string& path, int volume) {
  auto bytes = readWhole(path);
  auto source = sound::SoundSource::create(sound::OggVorbisBuffer::create(bytes.data(), sizeOf(bytes)));
  source->setVolume(volume);
  // A replaced source loses only the table's reference; a caller still holding it from getSe can
  // go on using it.
  _se[name] = source;
}

void SoundManager::playSe(const std::string& name) {
  auto it = _se.find(name);
  if (it != _se.end()) it->second->play(false);
}

std::shared_ptr<sound::SoundSource> SoundManager::getSe(const std::string& name) const {
  auto it = _se.find(name);
  return it != _se.end() ? it->second : nullptr;
}
