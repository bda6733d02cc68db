// KeysoundMixer.h: the node that plays a keysound bank on a fixed table of voices:
// cues that start on exact frames of a music source's position (the frame count the
// play clock is derived from), and notes that start at the next block.
//
//   Sound::_root (SoundMixer)
//     +-- music source (the clock; the cues follow its position)
//     +-- KeysoundMixer -- KeysoundVoices[capacity] over the KeysoundBank's buffers
//
// The whole cue list is handed to the audio thread once and walked there by a cursor:
// the cues are known before the play starts, a block finds its own cues in the order of
// their count, and their timing does not depend on the frame loop at all (a long frame
// cannot make a cue late). Each block, on the audio thread:
//   1. find the stretch of clock frames this block plays: where the clock was mixed in
//      this block, or will be (the order of the root's children decides which);
//   2. when that stretch does not follow the last one (a seek, new cues), move the
//      cursor there and restart the cues that still sound at that frame;
//   3. start the stretch's cues at their own offsets within the block;
//   4. sum the voices in 32 bits and add the sum to the block at the node's gain,
//      saturated once.
// While the clock is out of the mix (stopped: the play is paused) every voice holds
// where it is; once the clock has played to its end the voices ring out.
// The clock is taken to run at speed 1, as a play's music does.
//
// Threads: create, setSchedule, playNow and stopVoices are for the main thread (any one
// thread) and reach the audio thread as queued commands; reads are safe from any thread.
// The bank and every cue list handed over stay owned by the node until it is freed off
// the audio thread by the pool sweep's hand-over, so the audio thread never frees them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/KeysoundBank.h"
#include "sound/KeysoundVoices.h"
#include "sound/SoundNode.h"
#include "sound/SoundSource.h"

namespace sound {

class KeysoundMixer : public SoundNode {
 public:
  static constexpr int DEFAULT_VOICES = 128;
  static constexpr int MAX_BLOCK_FRAMES = 4096;  // a longer block mixes its first this many

  // A sound that starts on a frame of the clock.
  struct cue_t {
    int64_t frame = 0;  // clock frame (position of the clock source)
    int sound = 0;      // bank index; an empty index plays nothing
    int channel = -1;   // lane of a note (cuts that lane's earlier sound); -1 layers
  };

  KeysoundMixer(std::shared_ptr<const KeysoundBank> bank, int voiceCount, SoundNode* parent);
  ~KeysoundMixer() override = default;  // the node part drops its commands and leaves the tree

  // Main thread: a mixer under the root mixer, in the node pool, joining the mix at the
  // next block. A null bank gives a mixer that plays nothing.
  static std::shared_ptr<KeysoundMixer> create(std::shared_ptr<const KeysoundBank> bank,
                                               int voiceCount = DEFAULT_VOICES);

  // Main thread, queued. Replaces the cue list (sorted here by frame; equal frames keep
  // their order) and the clock it follows; the earlier list's voices stop. A null clock
  // keeps the cues from ever starting. Meant for once a play: every list stays in memory
  // until the mixer goes.
  void setSchedule(std::vector<cue_t> cues, std::shared_ptr<SoundSource> clock);
  // Main thread, queued. Starts a sound in the next block, blockOffset frames into it
  // (clamped to the block), whatever the clock: a note the player hit.
  void playNow(int sound, int channel, int blockOffset = 0);
  // Main thread, queued. Silences every voice and drops the cue list.
  void stopVoices();

  // Any thread.
  int getActiveVoices() const { return _activeVoices.load(std::memory_order_acquire); }
  uint64_t getStolenVoices() const { return _stolenVoices.load(std::memory_order_acquire); }
  int getVoiceCapacity() const { return _voices.getCapacity(); }
  const std::shared_ptr<const KeysoundBank>& getBank() const { return _bank; }

  // SoundNode. play/resume join the parent (queued); stop leaves it and silences the voices.
  int getType() override { return 1; }
  void play(bool loop) override;
  void stop() override;
  void resume() override;
  long long getPosition() override { return 0; }
  bool isPlay() override { return _status.load(std::memory_order_acquire) == 1; }
  bool isStop() override { return !isPlay(); }
  void updateStatus() override {}
  void writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) override;  // audio thread

 private:
  struct schedule_t {
    std::vector<cue_t> cues;
    std::shared_ptr<SoundSource> clock;
  };
  enum CLOCK_STATE { CLOCK_NONE, CLOCK_HELD, CLOCK_RUNNING, CLOCK_ENDED };
  struct stretch_t {
    CLOCK_STATE state = CLOCK_NONE;
    int64_t startFrame = 0;
    int frames = 0;
  };

  // Audio thread.
  stretch_t clockStretch(int frameCount) const;
  void seekCues(int64_t frame);
  int startCues(int64_t startFrame, int frames);  // returns the output frames already mixed
  void publish();

  const std::shared_ptr<const KeysoundBank> _bank;
  // Main thread: every list handed over, freed with the node.
  std::vector<std::shared_ptr<const schedule_t>> _schedules;

  // Audio thread.
  KeysoundVoices _voices;
  std::vector<int32_t> _sum;            // 2 x MAX_BLOCK_FRAMES, sized at construction
  const schedule_t* _schedule = nullptr;
  size_t _cursor = 0;                    // next cue to start
  int64_t _expectedFrame = -1;           // where the next stretch starts if nothing jumps

  std::atomic<int> _status{0};           // 1 in the mix; written on the audio thread
  std::atomic<int> _activeVoices{0};
  std::atomic<uint64_t> _stolenVoices{0};
};

}  // namespace sound
