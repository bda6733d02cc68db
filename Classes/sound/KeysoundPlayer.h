// KeysoundPlayer.h: what a play uses for a chart's keysounds: load the bank, hand over the
// background cues (and, in autoplay, the notes) on the music's clock, play the sound of a
// note the player hits, stop. Lane cuts: a lane's new sound fades out its previous one;
// background cues never cut each other.
//
// Main thread only, like the play that owns it. Every call reaches the audio thread as a
// queued command, so it takes effect at the next block; nothing is freed on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/KeysoundBank.h"
#include "sound/KeysoundMixer.h"
#include "sound/SoundSource.h"

namespace sound {

// A sound on the music's time.
struct keysound_cue_t {
  int64_t timeMs = 0;  // ms of the music file (0 = its first sample)
  int sound = 0;       // bank index
  int lane = -1;       // a note's lane (cuts that lane's earlier sound); -1: background
};

class KeysoundPlayer {
 public:
  explicit KeysoundPlayer(int voiceCount = KeysoundMixer::DEFAULT_VOICES);
  ~KeysoundPlayer();  // the voices stop at the next block
  KeysoundPlayer(const KeysoundPlayer&) = delete;
  KeysoundPlayer& operator=(const KeysoundPlayer&) = delete;

  // Main thread. The bank (made on the loader thread) becomes playable; an earlier bank's
  // voices and cues stop at the next block. Null unloads.
  void load(std::shared_ptr<const KeysoundBank> bank);

  // Main thread. Each cue sounds at frame musicStartFrame + timeMs x rate / 1000 of clock,
  // the music's source, whose position the play clock is read from (rate: its buffer's).
  // musicStartFrame is where the music file's first sample sits in that source (the
  // silence put in front of it). Replaces earlier cues; needs a loaded bank. In autoplay
  // the notes that have sounds go in too, with their lanes, so they sound on time rather
  // than at the frame that judges them.
  void scheduleCues(const std::vector<keysound_cue_t>& cues, std::shared_ptr<SoundSource> clock,
                    int64_t musicStartFrame);

  // Main thread. The sound of a note the player hit: it starts in the next block,
  // frameOffset frames into it, and cuts the lane's earlier sound. An index without a
  // sound plays nothing (a note with no sound of its own).
  void playNote(int soundIndex, int lane, int frameOffset = 0);

  // Main thread. Every voice stops and the cues are forgotten at the next block; the bank stays.
  void stop();

  // Main thread. 0..127 on the square law of every sound node; kept for later loads.
  void setVolume(int volume);

  size_t getMemoryBytes() const;  // decoded samples of the loaded bank
  const std::shared_ptr<KeysoundMixer>& getMixer() const { return _mixer; }  // null before load

 private:
  int _voiceCount;
  int _volume = -1;  // -1: never set
  std::shared_ptr<KeysoundMixer> _mixer;
};

}  // namespace sound
