// SoundSource.h: one playing instance of a sample buffer: read position, play
// status, loop range and speed. Its played position is the play clock of the game.
//
// play/stop/resume/setPosition/setTime are queued and run at the next block;
// reads and setLoopInfo/setSpeed act at once and are safe from any thread.
//
// Two positions: getPosition / getCurrentTime are where the mixer's read head is (whole
// blocks ahead of the speaker); getPlayedTimeAt is what is heard at a moment on the
// monotonic clock, smooth between blocks (PlayedPositionLog).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/ISoundBuffer.h"
#include "sound/PlayedPositionLog.h"
#include "sound/SoundNode.h"

namespace sound {

class SoundSource : public SoundNode {
 public:
  struct loop_info_t {
    int64_t start;  // frame to jump back to
    int64_t end;    // frame at which the jump happens; negative: the buffer's length
  };

  // The stretch of the buffer the source's last mixed block read.
  struct mix_stamp_t {
    uint64_t block = 0;       // Sound::getBlockSerial() of that block; 0: never mixed
    int64_t startFrame = 0;   // position when the block began
    int frames = 0;           // frames it read (fewer at the end of the buffer)
  };

  // The source keeps parent as its parent but joins it only when play or resume runs.
  SoundSource(std::shared_ptr<ISoundBuffer> buffer, SoundNode* parent);
  ~SoundSource() override;

  int getType() override { return 1; }
  void play(bool loop) override;  // queued: join the parent last, status 1, position 0
  void stop() override;           // queued: status 0
  void resume() override;         // queued: join the parent last, status 1
  long long getPosition() override { return _position.load(std::memory_order_acquire); }
  bool isPlay() override { return _status.load(std::memory_order_acquire) == 1; }
  bool isStop() override { return _status.load(std::memory_order_acquire) == 0; }
  void updateStatus() override;  // audio thread: loop jump or end, after mixing
  void writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) override;  // audio thread

  virtual void setLoopInfo(const loop_info_t* info);
  virtual long long getCurrentTime();  // ms mixed so far (truncated); 0 without a buffer
  // Safe from any thread: ms of the buffer heard at monotonicNs (SoundClock::nowNs's
  // scale), fractional, for moments up to PlayedPositionLog::CAPACITY blocks back and any
  // later one (it holds after the last mixed frame). On an untimed device (the virtual
  // one) it is getCurrentTime, so headless runs keep their exact block clock. 0 without a buffer.
  double getPlayedTimeAt(int64_t monotonicNs) const;
  virtual void setPosition(int frame);  // queued; negative gives 0
  virtual void setTime(long long ms);   // queued seek to ms x rate / 1000; nothing without a buffer
  virtual void setSpeed(float speed);   // buffer frames advanced per mixed frame

  const std::shared_ptr<ISoundBuffer>& getBuffer() const { return _buffer; }

  // Audio thread: what the last block that mixed this source read, and whether the
  // source is in its parent's children (so the block being rendered mixes it).
  const mix_stamp_t& getLastMix() const { return _lastMix; }
  bool isInMix() const;

  // A null parent means the root mixer of Sound. The source goes into the node pool.
  static std::shared_ptr<SoundSource> create(std::shared_ptr<ISoundBuffer> buffer,
                                             std::shared_ptr<SoundNode> parent = nullptr);

 private:
  int rate() const;
  long long mixedTime() const;

  std::atomic<int> _status{0};  // 1 playing, 0 stopped; written on the audio thread
  std::shared_ptr<ISoundBuffer> _buffer;
  std::atomic<int64_t> _position{0};  // next buffer frame to mix; written on the audio thread
  bool _loop = false;                 // audio thread
  std::atomic<int64_t> _loopStart{0};
  std::atomic<int64_t> _loopEnd{-1};
  std::atomic<float> _speed{1.0f};
  mix_stamp_t _lastMix;  // audio thread
  PlayedPositionLog _played;
};

}  // namespace sound
