// KeysoundPlayer.cpp: the play's keysound calls turned into mixer requests.
#include "sound/KeysoundPlayer.h"

#include <utility>

namespace sound {

KeysoundPlayer::KeysoundPlayer(int voiceCount) : _voiceCount(voiceCount) {}

// Dropping the mixer is enough: the next sweep takes it out of the mix and hands it,
// with its bank and cue lists, to the main thread to be freed.
KeysoundPlayer::~KeysoundPlayer() = default;

void KeysoundPlayer::load(std::shared_ptr<const KeysoundBank> bank) {
  _mixer.reset();
  if (!bank) return;
  _mixer = KeysoundMixer::create(std::move(bank), _voiceCount);
  if (_volume >= 0) _mixer->setVolume(_volume);
}

void KeysoundPlayer::scheduleCues(const std::vector<keysound_cue_t>& cues, std::shared_ptr<SoundSource> clock,
                                  int64_t musicStartFrame) {
  if (!_mixer) return;
  const sound_info_t* info = clock && clock->getBuffer() ? clock->getBuffer()->getInfo() : nullptr;
  const int64_t rate = info && info->rate > 0 ? info->rate : 0;
  std::vector<KeysoundMixer::cue_t> frames;
  frames.reserve(cues.size());
  for (const keysound_cue_t& cue : cues) {
    frames.push_back({musicStartFrame + cue.timeMs * rate / 1000, cue.sound, cue.lane});
  }
  _mixer->setSchedule(std::move(frames), rate > 0 ? std::move(clock) : nullptr);
}

void KeysoundPlayer::playNote(int soundIndex, int lane, int frameOffset) {
  if (_mixer && soundIndex >= 0) _mixer->playNow(soundIndex, lane, frameOffset);
}

void KeysoundPlayer::stop() {
  if (_mixer) _mixer->stopVoices();
}

void KeysoundPlayer::setVolume(int volume) {
  _volume = volume < 0 ? 0 : volume;
  if (_mixer) _mixer->setVolume(_volume);
}

size_t KeysoundPlayer::getMemoryBytes() const {
  return _mixer && _mixer->getBank() ? _mixer->getBank()->getMemoryBytes() : 0;
}

}  // namespace sound
