// SoundEffect.h: one decoded sound with a few voices played in turn, so quick
// repeats overlap instead of cutting each other (judge and telop sounds).
// Game or loader thread; plays reach the audio thread as queued commands.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "sound/ISoundBuffer.h"
#include "sound/SoundSource.h"

enum E_SOUND_FORMAT {
  E_SOUND_FORMAT_WAVE = 0,  // a RIFF/WAVE image
  E_SOUND_FORMAT_OGG = 1,   // an Ogg Vorbis image
};

class SoundEffect {
 public:
  // ".wav" anywhere in the path reads it as WAVE, else ".ogg" anywhere as Ogg
  // Vorbis; any other path gives an effect without voices.
  static std::shared_ptr<SoundEffect> create(const std::string& path, int voiceCount);
  static std::shared_ptr<SoundEffect> create(const unsigned char* data, int size, E_SOUND_FORMAT format,
                                             int voiceCount);

  // Makes the buffer (an unknown format makes none) and voiceCount voices on it under the root mixer.
  void initialize(const unsigned char* data, int size, E_SOUND_FORMAT format, int voiceCount);
  void play();                  // restarts the next voice, then moves on, wrapping
  void stopAll();
  void setVolume(int volume);   // 0..127 on every voice

  const std::shared_ptr<sound::ISoundBuffer>& getBuffer() const { return _buffer; }
  const std::deque<std::shared_ptr<sound::SoundSource>>& getVoices() const { return _voices; }

 private:
  std::shared_ptr<sound::ISoundBuffer> _buffer;
  std::deque<std::shared_ptr<sound::SoundSource>> _voices;
  size_t _nextVoice = 0;
};
