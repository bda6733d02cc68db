// KeysoundVoices.h: a fixed table of keysound voices. A voice is a read position in one
// 48 kHz stereo buffer of a keysound bank, not a node: starting one is a slot write, so
// hundreds of cues a second cost no allocation, no command and no sweep.
//
// Rules: a voice on a channel (a lane) fades out that channel's earlier voice over
// RELEASE_FRAMES, so a lane's new sound cuts its old one without a click; channel -1
// (background cues) layers freely. At most capacity voices sound at once: a start beyond
// that fades out the oldest (stealing). Both fades begin on the new voice's first frame,
// and fading voices sit in spare slots, so they do not count against the capacity; only
// when the spares run out too does a start take the oldest fading voice's slot at once.
//
// Audio thread only (the table is sized on the creating thread); nothing here allocates,
// locks or logs.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/SoundBuffer.h"

namespace sound {

class KeysoundVoices {
 public:
  static constexpr int RELEASE_FRAMES = 48;  // 1 ms at 48 kHz

  explicit KeysoundVoices(int capacity);

  // Starts sound at output frame blockOffset (0..) of the block, bufferFrame frames into
  // the sound (a channel's earlier voice fades from that same frame). scheduled marks a voice started from a cue list (see clearScheduled).
  // Returns false, starting nothing, when the sound has no frame left from bufferFrame.
  bool start(const SoundBuffer& sound, int channel, int blockOffset, int bufferFrame, bool scheduled);
  void clear();           // every voice stops at once
  void clearScheduled();  // the voices of a cue list stop at once; played notes ring on

  // A block is mixed in stretches, so that a start between two of them finds every voice
  // where it is at that frame: mix output frames fromFrame..toFrame - 1 of every voice into
  // sum (interleaved stereo, indexed from the block's first frame), unscaled (the caller
  // applies the gain and saturates once); then endBlock once the block is whole. Ended
  // voices free their slots.
  void mix(int32_t* sum, int fromFrame, int toFrame);
  void endBlock(int frameCount);

  int getActiveCount() const { return _active; }      // voices mixed, fading ones included
  int getSoundingCount() const { return _sounding; }  // voices not fading out
  int getCapacity() const { return _capacity; }
  uint64_t getStolenCount() const { return _stolen; }

 private:
  struct voice_t {
    const int16_t* samples = nullptr;  // null: a free slot
    int length = 0;                    // frames
    int position = 0;                  // next frame to mix
    int blockOffset = 0;               // output frame of the block it starts at; 0 once started
    int channel = -1;
    int releaseAt = -1;                // >= 0: fading out from this output frame of the block
    int releaseLeft = 0;               // frames of the fade still to come
    uint64_t serial = 0;               // start order: lower is older
    bool scheduled = false;
    bool started = false;              // mixed at least once
  };

  voice_t* oldest(bool fading);  // the oldest occupied voice that is (or is not) fading; null: none
  voice_t& takeSlot();            // a free slot, else the oldest fading voice's
  // Fades the voice out from output frame atOffset of the block; one that has not
  // sounded yet by then is dropped.
  void release(voice_t& voice, int atOffset);
  void free(voice_t& voice);
  void mixVoice(voice_t& voice, int32_t* sum, int fromFrame, int toFrame);

  int _capacity;
  std::vector<voice_t> _voices;  // capacity slots and as many spares for fading voices
  uint64_t _serial = 0;
  uint64_t _stolen = 0;
  int _active = 0;
  int _sounding = 0;
};

}  // namespace sound
