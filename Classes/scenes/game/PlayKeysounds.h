// PlayKeysounds.h: a keysounded chart's sounds in a play, as BMS players expect them: the
// background sounds on time on the music's own clock (the mixer's frames, never the frame
// loop), each note's sound when the judge gives it a verdict other than a miss, and in
// autoplay every note's sound on time instead, scheduled like the background. A missed
// note is silent; a note without a sound of its own plays nothing. Main thread, like the
// play that owns it.
#pragma once

#include <memory>
#include <vector>

#include "scenes/game/Judge.h"
#include "scenes/game/SequenceData.h"
#include "sound/KeysoundBank.h"
#include "sound/KeysoundPlayer.h"
#include "sound/SoundSource.h"

class PlayKeysounds {
 public:
  // bank: decoded by the loader (may be null: nothing plays); cues: background sounds in ms
  // of the music source, the scale the chart's times are on.
  PlayKeysounds(std::shared_ptr<const sound::KeysoundBank> bank, std::vector<sound::keysound_cue_t> cues);

  // At least one sound of the chart decoded: the chart's own sounds take the place of the
  // game's judge sounds.
  bool hasSounds() const;

  // Before the music starts. clock: the music source; notes: the played difficulty's
  // events; gain: the music's volume (negative: the sound engine's default).
  void start(std::shared_ptr<sound::SoundSource> clock, const SequenceData::EventList& notes, bool autoplay,
             float gain);
  // A verdict on an event (Judge's hook): a hit note sounds now, unless autoplay has it scheduled.
  void onJudged(const sequence_t& event, JUDGE grade);
  // Every voice stops at the next block (leaving the play).
  void stop();

  // The cues start() handed over, in the music source's ms (tests).
  const std::vector<sound::keysound_cue_t>& getScheduled() const { return _scheduled; }

 private:
  std::shared_ptr<const sound::KeysoundBank> _bank;
  std::vector<sound::keysound_cue_t> _cues;
  std::vector<sound::keysound_cue_t> _scheduled;
  sound::KeysoundPlayer _player;
  bool _autoplay = false;
};
