// SoundEffect.cpp: buffer creation by format and voices in turn.
#include "sound/SoundEffect.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/FileUtils.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/WaveBuffer.h"

// Loads one sound and plays it through several sources that share its buffer. Both create
// functions end in initialize, which makes the buffer first and then the voices on it; play takes
// the voices in turn, while stopAll and setVolume reach all of them. When no buffer could be made
// the effect is still returned, but it has no voices and its calls do nothing.
std::shared_ptr<SoundEffect> SoundEffect::create(const std::string& path, int voiceCount) {
  auto effect = std::make_shared<SoundEffect>();
  E_SOUND_FORMAT format;
  // A substring test on purpose: "x.ogg.bak" counts as Ogg Vorbis too.
  if (path.find(".wav") != std::string::npos) {
    format = E_SOUND_FORMAT_WAVE;
  } else if (path.find(".ogg") != std::string::npos) {
    format = E_SOUND_FORMAT_OGG;
  } else {
    return effect;
  }
  std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
  // The size parameter is an int, so a larger file is cut to INT_MAX instead of turning negative.
  effect->initialize(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)), format, voiceCount);
  return effect;
}

std::shared_ptr<SoundEffect> SoundEffect::create(const unsigned char* data, int size, E_SOUND_FORMAT format,
                                                 int voiceCount) {
  auto effect = std::make_shared<SoundEffect>();
  effect->initialize(data, size, format, voiceCount);
  return effect;
}

void SoundEffect::initialize(const unsigned char* data, int size, E_SOUND_FORMAT format, int voiceCount) {
  _voices.clear();
  _buffer.reset();
  if (format == E_SOUND_FORMAT_WAVE) {
    // WaveBuffer only reads the image.
    _buffer = sound::WaveBuffer::create(const_cast<unsigned char*>(data), size);
  } else if (format == E_SOUND_FORMAT_OGG) {
    _buffer = sound::OggVorbisBuffer::create(data, size);
  }
  if (_buffer) {
    for (int i = 0; i < voiceCount; ++i) _voices.push_back(sound::SoundSource::create(_buffer));
  }
  _nextVoice = 0;
}

void SoundEffect::play() {
  // Also keeps the modulo below from dividing by zero.
  if (_voices.empty()) return;
  _voices[_nextVoice]->play(false);
  // With 3 voices the order is 0, 1, 2, 0, so the fourth play restarts the voice used longest ago.
  _nextVoice = (_nextVoice + 1) % _voices.size();
}

void SoundEffect::stopAll() {
  for (auto& voice : _voices) voice->stop();
}

void SoundEffect::setVolume(int volume) {
  for (auto& voice : _voices) voice->setVolume(volume);
}
