// PlayKeysounds.cpp: the schedule handed to the keysound mixer, and the sounds of hits.
#include "scenes/game/PlayKeysounds.h"

#include <algorithm>
#include <cmath>

#include "scenes/game/PlayFieldGeometry.h"

PlayKeysounds::PlayKeysounds(std::shared_ptr<const sound::KeysoundBank> bank, std::vector<sound::keysound_cue_t> cues)
    : _bank(std::move(bank)), _cues(std::move(cues)) {}

bool PlayKeysounds::hasSounds() const { return _bank && _bank->getLoadedCount() > 0; }

void PlayKeysounds::start(std::shared_ptr<sound::SoundSource> clock, const SequenceData::EventList& notes,
                          bool autoplay, float gain) {
  _autoplay = autoplay;
  if (!hasSounds()) return;
  _player.load(_bank);
  // The facade's volume is on the 0..127 square law; the music's is a plain gain.
  if (gain >= 0.0f) _player.setVolume(static_cast<int>(std::lround(127.0 * std::sqrt(std::min(gain, 1.0f)))));
  _scheduled = _cues;
  if (autoplay) {
    for (const sequence_t& event : notes) {
      const int sound = SequenceData::soundOf(event);
      if (event.type != SEQ_TYPE_NOTE || sound < 0) continue;
      const int lane = PlayFieldGeometry::wrapLane(SequenceData::valueOf(event, SEQ_VALUE_KEY));
      _scheduled.push_back({SequenceData::valueOf(event, SEQ_VALUE_TIME), sound, lane});
    }
  }
  // The music source's frame 0 is its ms 0: the chart's times already count its silence.
  _player.scheduleCues(_scheduled, std::move(clock), 0);
}

void PlayKeysounds::onJudged(const sequence_t& event, JUDGE grade) {
  if (_autoplay || event.type != SEQ_TYPE_NOTE || grade == JUDGE_NONE || grade == JUDGE_MISS) return;
  const int sound = SequenceData::soundOf(event);
  if (sound < 0) return;
  _player.playNote(sound, PlayFieldGeometry::wrapLane(SequenceData::valueOf(event, SEQ_VALUE_KEY)));
}

void PlayKeysounds::stop() { _player.stop(); }
