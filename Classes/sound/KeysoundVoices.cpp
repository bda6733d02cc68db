// KeysoundVoices.cpp: voice starts, channel cuts, stealing and the unscaled sum.
#include "sound/KeysoundVoices.h"

#include <algorithm>

namespace sound {

namespace {

// out[i] += in[i]. Fixed-size inner steps, so that an -O2 build vectorises it too.
inline void addSamples(int32_t* __restrict out, const int16_t* __restrict in, int count) {
  // count is in samples, not frames, and either loop may run zero times: 100 samples take six
  // steps of 16, and the last four go through the loop below.
  constexpr int kStep = 16;
  int i = 0;
  for (; i + kStep <= count; i += kStep) {
    for (int k = 0; k < kStep; ++k) out[i + k] += in[i + k];
  }
  for (; i < count; ++i) out[i] += in[i];
}

}  // namespace

// The minimum of 1 matters to start(): once _sounding reaches _capacity there is at least one
// voice for oldest(false) to find, so its result can be dereferenced.
KeysoundVoices::KeysoundVoices(int capacity)
    : _capacity(std::max(capacity, 1)), _voices(2 * static_cast<size_t>(_capacity)) {}

bool KeysoundVoices::start(const SoundBuffer& sound, int channel, int blockOffset, int bufferFrame, bool scheduled) {
  const int length = sound.getSampleLength();
  bufferFrame = std::max(bufferFrame, 0);
  // Checked before any voice is touched, so a refused start cuts and steals nothing.
  if (!sound.getSamples() || bufferFrame >= length) return false;
  blockOffset = std::max(blockOffset, 0);
  if (channel >= 0) {
    for (voice_t& voice : _voices) {
      // A voice already fading is passed over; releasing it again would restart its fade and lower
      // _sounding twice.
      if (voice.samples && voice.channel == channel && voice.releaseAt < 0) release(voice, blockOffset);
    }
  }
  // This comes after the channel cut, which may already have made room. With capacity 2 and lanes
  // 0 and 1 sounding, a new voice on lane 0 first brings _sounding down to 1, so lane 1 is not
  // stolen.
  if (_sounding >= _capacity) {
    release(*oldest(false), blockOffset);
    ++_stolen;
  }
  voice_t& voice = takeSlot();
  // A reused slot still holds its last voice's fade and started flag, so everything is reset
  // first.
  voice = voice_t{};
  voice.samples = sound.getSamples();
  voice.length = length;
  voice.position = bufferFrame;
  voice.blockOffset = blockOffset;
  voice.channel = channel;
  voice.serial = ++_serial;
  voice.scheduled = scheduled;
  ++_active;
  ++_sounding;
  return true;
}

KeysoundVoices::voice_t* KeysoundVoices::oldest(bool fading) {
  voice_t* found = nullptr;
  for (voice_t& voice : _voices) {
    // Age comes from serial, because slots are reused and their order in the table says nothing
    // about it.
    if (voice.samples && (voice.releaseAt >= 0) == fading && (!found || voice.serial < found->serial)) found = &voice;
  }
  return found;
}

KeysoundVoices::voice_t& KeysoundVoices::takeSlot() {
  for (voice_t& voice : _voices) {
    if (!voice.samples) return voice;
  }
  // Every spare holds a fading voice (the sounding ones are at most capacity).
  voice_t& taken = *oldest(true);
  free(taken);
  return taken;
}

void KeysoundVoices::release(voice_t& voice, int atOffset) {
  // The started test keeps the fade for a voice carried over from an earlier block: its
  // blockOffset is 0, so a cut at offset 0 would otherwise drop it with a click. A voice due at
  // 100 and cut at 150 plays 50 full frames, then fades.
  if (!voice.started && atOffset <= voice.blockOffset) {
    free(voice);  // cut before it sounded: it never plays
    return;
  }
  voice.releaseAt = atOffset;
  voice.releaseLeft = RELEASE_FRAMES;
  --_sounding;
}

void KeysoundVoices::free(voice_t& voice) {
  if (!voice.samples) return;
  // A fading voice already left _sounding in release(), while _active counts it until its slot is
  // freed here.
  if (voice.releaseAt < 0) --_sounding;
  voice.samples = nullptr;
  --_active;
}

void KeysoundVoices::clear() {
  for (voice_t& voice : _voices) voice.samples = nullptr;
  _active = 0;
  _sounding = 0;
}

void KeysoundVoices::clearScheduled() {
  for (voice_t& voice : _voices) {
    // Free slots may keep an old scheduled flag; free() ignores them.
    if (voice.scheduled) free(voice);
  }
}

void KeysoundVoices::mix(int32_t* sum, int fromFrame, int toFrame) {
  if (_active == 0 || fromFrame >= toFrame) return;
  for (voice_t& voice : _voices) {
    if (voice.samples) mixVoice(voice, sum, fromFrame, toFrame);
  }
}

void KeysoundVoices::endBlock(int frameCount) {
  for (voice_t& voice : _voices) {
    if (!voice.samples) continue;
    // Offsets are rebased to the next block: after 512 frames, a start at 700 becomes 188 and one
    // at 100 becomes 0.
    voice.blockOffset = std::max(voice.blockOffset - frameCount, 0);
    if (voice.releaseAt >= 0) voice.releaseAt = std::max(voice.releaseAt - frameCount, 0);
  }
}

void KeysoundVoices::mixVoice(voice_t& voice, int32_t* sum, int fromFrame, int toFrame) {
  const int begin = std::max(fromFrame, voice.blockOffset);
  if (begin >= toFrame) return;  // starts later
  voice.started = true;
  // Until the fade begins: plain sums, the hot loop.
  const int plainEnd = voice.releaseAt >= 0 ? std::clamp(voice.releaseAt, begin, toFrame) : toFrame;
  const int plain = std::min(plainEnd - begin, voice.length - voice.position);
  addSamples(sum + 2 * begin, voice.samples + 2 * static_cast<int64_t>(voice.position), 2 * plain);
  voice.position += plain;
  if (voice.releaseAt >= 0 && plainEnd < toFrame && voice.position < voice.length) {
    // The fade: a straight line from full to silence over RELEASE_FRAMES.
    const int fade = std::min({toFrame - plainEnd, voice.releaseLeft, voice.length - voice.position});
    const int16_t* in = voice.samples + 2 * static_cast<int64_t>(voice.position);
    int32_t* out = sum + 2 * plainEnd;
    for (int f = 0; f < fade; ++f) {
      // Gain runs from 48 down to 1. If a stretch ends after 20 frames, the last gain was 29,
      // releaseLeft is 28 and the next stretch goes on with gain 28.
      const int gain = voice.releaseLeft - f;
      out[2 * f] += in[2 * f] * gain / RELEASE_FRAMES;
      out[2 * f + 1] += in[2 * f + 1] * gain / RELEASE_FRAMES;
    }
    voice.position += fade;
    voice.releaseLeft -= fade;
    voice.releaseAt = plainEnd + fade;  // where the rest of the fade goes on
    // A finished fade counts as the end of the sound, so the check below frees the slot.
    if (voice.releaseLeft == 0) voice.position = voice.length;
  }
  if (voice.position >= voice.length) free(voice);
}

}  // namespace sound
