// ClickTrack.cpp: the clicks, a decaying sine each, laid on silence.
#include "sound/ClickTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

// Builds the whole metronome in one buffer: silence first, then one short sine burst written at
// the start frame of each beat. beatFrame gives both those starts and the total length, so the end
// falls where the next beat would begin.
constexpr double kPi = 3.14159265358979323846;
constexpr double kAttackMs = 0.5;  // a ramp in, so the click starts without a step
constexpr double kDecayMs = 7.0;

}  // namespace

// Computed from frame 0 for each beat, so rounding does not add up: at 44100 Hz and 333 ms, beat 1
// is at 14685 and beat 10 at 146853, not 146850.
int64_t ClickTrack::beatFrame(int rate, int beatMs, int beat) {
  return static_cast<int64_t>(beat) * beatMs * rate / 1000;
}

std::shared_ptr<PcmBuffer> ClickTrack::create(int rate, int beatMs, int beats, int beatsPerBar) {
  constexpr int channels = 2;
  const sound_info_t info{rate, 16, channels};
  if (rate <= 0 || beatMs <= 0 || beats <= 0 || beatsPerBar <= 0) return PcmBuffer::create(nullptr, 0, info);
  const int64_t frames = beatFrame(rate, beatMs, beats);
  std::unique_ptr<int16_t[]> samples = PcmBuffer::allocate(frames, channels);
  if (!samples) return PcmBuffer::create(nullptr, 0, info);
  std::memset(samples.get(), 0, static_cast<size_t>(frames * channels) * sizeof(int16_t));
  // Cut to one beat, so a click does not run into the next when beats are shorter than CLICK_MS.
  const int64_t clickFrames = std::min<int64_t>(static_cast<int64_t>(CLICK_MS) * rate / 1000, beatFrame(rate, beatMs, 1));
  for (int beat = 0; beat < beats; ++beat) {
    const double hz = beat % beatsPerBar == 0 ? ACCENT_HZ : BEAT_HZ;
    const int64_t start = beatFrame(rate, beatMs, beat);
    for (int64_t i = 0; i < clickFrames && start + i < frames; ++i) {
      const double ms = 1000.0 * static_cast<double>(i) / rate;
      // After 30 ms the decay has reached about 1.4 percent, so the cut at CLICK_MS leaves hardly
      // a step.
      const double envelope = std::min(1.0, ms / kAttackMs) * std::exp(-ms / kDecayMs);
      const auto value = static_cast<int16_t>(std::lround(PEAK * 32767.0 * envelope * std::sin(2.0 * kPi * hz * ms / 1000.0)));
      for (int c = 0; c < channels; ++c) samples[static_cast<size_t>((start + i) * channels + c)] = value;
    }
  }
  return PcmBuffer::create(std::move(samples), static_cast<int>(frames), info);
}

}  // namespace sound
