// SoundOutputClock.h: when each block the device asks for is heard, on the monotonic clock.
//
// A timed device stamps its callback and says how many frames are still queued ahead of
// the block; start = stamp + ahead is when the block's first frame reaches the speaker.
// Those stamps jitter by the audio thread's scheduling (a few ms), so an estimator fits
// the steady line through them (block start against frames rendered; it learns the
// device's true rate), and the spans handed out follow that line: each span starts where
// the previous one ended and its length is the estimated block time, stretched or shrunk
// by at most MAX_SLEW to close on the line. A clock read from the spans is therefore
// continuous and never runs backwards. A stamp too far off the line (a stall, a device
// that paused) starts a new line there; the clock holds until it, never jumps back. So do
// a few stamps in a row late by more than jitter: a short underrun moves the device's
// timeline for good, where a line that only leaned towards it would be off for seconds.
// Stamps early in a row the same way re-place the line, which the spans then slew to.
//
// Units: ns on the monotonic clock (SoundClock::nowNs), frames of the device's output.
// Audio thread only (Sound::onMix), except reset while no device runs.
#pragma once

#include <cstdint>

namespace sound {

class SoundOutputClock {
 public:
  // Where one block sits on the monotonic clock.
  struct span_t {
    bool timed = false;   // false: the device gave no stamp (the virtual device); ignore the rest
    int64_t startNs = 0;  // its first frame is heard
    int64_t endNs = 0;    // its last frame has been heard; the next span starts here at the earliest
  };

  static constexpr double MAX_SLEW = 0.05;                 // span length within ±5 % of the estimated block time
  static constexpr int64_t RESTART_ERROR_NS = 25'000'000;  // a stamp this far off the line starts a new one
  static constexpr double BANDWIDTH_HZ = 0.1;              // of the steady estimator: jitter above it is filtered out
  static constexpr int64_t RATE_KNOWN_STAMPS = 100;        // on one line: later lines keep its rate
  static constexpr int64_t SHIFT_ERROR_NS = 4'000'000;     // beyond the jitter of a callback thread
  static constexpr int SHIFT_STAMPS = 3;                   // in a row off the same way: the timeline moved

  // The span of the block about to be mixed. callbackNs: the device's callback time;
  // aheadFrames: frames queued ahead of the block then; frames: the block's length; rate:
  // nominal frames per second.
  span_t onBlock(int64_t callbackNs, int aheadFrames, int frames, int rate);

  // The next block starts a new line (the device resumed). The learned rate is kept: the
  // same device plays at the same rate after a pause.
  void restart() { _count = 0; }
  // The next block starts afresh, rate unknown (a device was opened).
  void reset() { *this = SoundOutputClock(); }

 private:
  span_t startLine(double aheadNs, int64_t callbackNs, int frames);     // a new line at this stamp
  span_t shiftLine(double predictedNs, int64_t callbackNs, int frames);  // the line moved by a streak
  span_t nextSpan(int64_t callbackNs, int frames);                       // from the last span towards the line
  bool shifted(double errorNs);  // counts the streak: SHIFT_STAMPS in a row off the same way

  int64_t _originNs = 0;     // every double below is ns after this
  int64_t _count = 0;        // stamps on the current line
  bool _rateKnown = false;   // a line has lasted RATE_KNOWN_STAMPS
  bool _placeOnly = false;   // the current line began with the rate known
  double _estimateNs = 0;    // estimated start of the last block
  double _frameNs = 0;       // estimated frame length
  double _nominalFrameNs = 0;
  int _lastFrames = 0;       // length of the last block
  int64_t _lastEndNs = 0;    // end of the last span handed out
  int _shiftStamps = 0;      // stamps in a row beyond SHIFT_ERROR_NS, signed by their side
  double _shiftSumNs = 0;    // their errors
};

}  // namespace sound
