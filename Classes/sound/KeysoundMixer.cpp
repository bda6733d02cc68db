// KeysoundMixer.cpp: the clock's stretch, the cue cursor, note starts and the saturated add.
#include "sound/KeysoundMixer.h"

#include <algorithm>
#include <utility>

#include "sound/Sound.h"
#include "sound/SoundCommandCallFunction.h"
#include "sound/SoundNodePool.h"

namespace sound {

namespace {

KeysoundMixer* asMixer(void* owner) { return static_cast<KeysoundMixer*>(owner); }

inline int16_t saturate(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// The voices' sum joins the block at the node's gain, saturated here and only here.
// Fixed-size inner steps, so that an -O2 build vectorises it too.
void addToBlock(int16_t* __restrict out, const int32_t* __restrict sum, int count, float gain) {
  constexpr int kStep = 16;
  const int whole = count - count % kStep;
  if (gain == 1.0f) {
    for (int i = 0; i < whole; i += kStep) {
      for (int k = 0; k < kStep; ++k) out[i + k] = saturate(out[i + k] + sum[i + k]);
    }
    for (int i = whole; i < count; ++i) out[i] = saturate(out[i] + sum[i]);
    return;
  }
  // Truncated toward zero, as every source's gain is.
  for (int i = 0; i < count; ++i) out[i] = saturate(out[i] + static_cast<int32_t>(static_cast<float>(sum[i]) * gain));
}

}  // namespace

KeysoundMixer::KeysoundMixer(std::shared_ptr<const KeysoundBank> bank, int voiceCount, SoundNode* parent)
    : _bank(std::move(bank)), _voices(voiceCount), _sum(2 * static_cast<size_t>(MAX_BLOCK_FRAMES), 0) {
  _parent = parent;
}

std::shared_ptr<KeysoundMixer> KeysoundMixer::create(std::shared_ptr<const KeysoundBank> bank, int voiceCount) {
  auto mixer =
      std::make_shared<KeysoundMixer>(std::move(bank), voiceCount, Sound::getInstance()->getRootMixer().get());
  SoundNodePool::getInstance()->addNode(mixer);
  mixer->play(false);
  return mixer;
}

void KeysoundMixer::setSchedule(std::vector<cue_t> cues, std::shared_ptr<SoundSource> clock) {
  std::stable_sort(cues.begin(), cues.end(), [](const cue_t& a, const cue_t& b) { return a.frame < b.frame; });
  auto schedule = std::make_shared<schedule_t>();
  schedule->cues = std::move(cues);
  schedule->clock = std::move(clock);
  _schedules.push_back(schedule);
  const schedule_t* handed = schedule.get();
  SoundCommandCallFunction::create(this, [handed](void* owner) {
    KeysoundMixer* self = asMixer(owner);
    self->_voices.clearScheduled();
    self->_schedule = handed;
    self->_cursor = 0;
    self->_expectedFrame = -1;  // the first stretch places the cursor
  });
}

void KeysoundMixer::playNow(int sound, int channel, int blockOffset) {
  SoundCommandCallFunction::create(this, [sound, channel, blockOffset](void* owner) {
    KeysoundMixer* self = asMixer(owner);
    const SoundBuffer* buffer = self->_bank ? self->_bank->getSound(sound) : nullptr;
    const int offset = std::clamp(blockOffset, 0, SoundDevice::BLOCK_FRAMES - 1);
    if (buffer) self->_voices.start(*buffer, channel, offset, 0, false);
  });
}

void KeysoundMixer::stopVoices() {
  SoundCommandCallFunction::create(this, [](void* owner) {
    KeysoundMixer* self = asMixer(owner);
    self->_voices.clear();
    self->_schedule = nullptr;
  });
}

void KeysoundMixer::play(bool) {
  SoundCommandCallFunction::create(this, [](void* owner) {
    KeysoundMixer* self = asMixer(owner);
    if (self->_parent) self->_parent->addChild(self);
    self->_status.store(1, std::memory_order_release);
  });
}

void KeysoundMixer::resume() { play(false); }

void KeysoundMixer::stop() {
  SoundCommandCallFunction::create(this, [](void* owner) {
    KeysoundMixer* self = asMixer(owner);
    self->_voices.clear();
    self->_status.store(0, std::memory_order_release);
  });
}

KeysoundMixer::stretch_t KeysoundMixer::clockStretch(int frameCount) const {
  if (!_schedule || !_schedule->clock) return {};
  SoundSource& clock = *_schedule->clock;
  const SoundSource::mix_stamp_t& mixed = clock.getLastMix();
  if (mixed.block == Sound::getInstance()->getBlockSerial()) {
    // Mixed before us in this block: the stamp says what it played.
    if (mixed.frames <= 0) return {CLOCK_ENDED, mixed.startFrame, 0};
    return {CLOCK_RUNNING, mixed.startFrame, mixed.frames};
  }
  const int64_t position = clock.getPosition();
  const int64_t length = clock.getBuffer() ? clock.getBuffer()->getSampleLength() : 0;
  if (position >= length) return {CLOCK_ENDED, position, 0};
  if (!clock.isInMix()) return {CLOCK_HELD, position, 0};
  // Mixed after us in this block: it will play from where it stands.
  return {CLOCK_RUNNING, position, static_cast<int>(std::min<int64_t>(frameCount, length - position))};
}

void KeysoundMixer::seekCues(int64_t frame) {
  _voices.clearScheduled();
  const std::vector<cue_t>& cues = _schedule->cues;
  auto first = std::lower_bound(cues.begin(), cues.end(), frame, [](const cue_t& c, int64_t f) { return c.frame < f; });
  _cursor = static_cast<size_t>(first - cues.begin());
  // Cues that began earlier and still sound here come back mid-way, so a long background
  // sound (often the whole music) plays on from the seek as the music itself does.
  for (size_t i = 0; i < _cursor; ++i) {
    const SoundBuffer* sound = _bank ? _bank->getSound(cues[i].sound) : nullptr;
    if (sound && cues[i].frame + sound->getSampleLength() > frame) {
      _voices.start(*sound, cues[i].channel, 0, static_cast<int>(frame - cues[i].frame), true);
    }
  }
}

int KeysoundMixer::startCues(int64_t startFrame, int frames) {
  const std::vector<cue_t>& cues = _schedule->cues;
  const int64_t endFrame = startFrame + frames;
  int mixedTo = 0;
  for (; _cursor < cues.size() && cues[_cursor].frame < endFrame; ++_cursor) {
    const cue_t& cue = cues[_cursor];
    const SoundBuffer* sound = _bank ? _bank->getSound(cue.sound) : nullptr;
    if (!sound) continue;
    const int offset = static_cast<int>(cue.frame - startFrame);
    if (offset > mixedTo) {
      // Every voice up to the cue first, so a cut or a steal takes effect on its frame.
      _voices.mix(_sum.data(), mixedTo, offset);
      mixedTo = offset;
    }
    _voices.start(*sound, cue.channel, offset, 0, true);
  }
  return mixedTo;
}

void KeysoundMixer::writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) {
  if (outFormat.channels != 2 || frameCount <= 0) return;
  frameCount = std::min(frameCount, MAX_BLOCK_FRAMES);
  const stretch_t stretch = clockStretch(frameCount);
  if (stretch.state == CLOCK_HELD) {
    publish();
    return;
  }
  const int samples = 2 * frameCount;
  int32_t* sum = _sum.data();
  std::fill(sum, sum + samples, 0);
  int mixedTo = 0;
  if (stretch.state == CLOCK_RUNNING) {
    if (stretch.startFrame != _expectedFrame) seekCues(stretch.startFrame);
    mixedTo = startCues(stretch.startFrame, stretch.frames);
    _expectedFrame = stretch.startFrame + stretch.frames;
  }
  if (_voices.getActiveCount() > 0 || mixedTo > 0) {
    _voices.mix(sum, mixedTo, frameCount);
    addToBlock(out, sum, samples, getCalculatedVolume());
  }
  _voices.endBlock(frameCount);
  publish();
}

void KeysoundMixer::publish() {
  _activeVoices.store(_voices.getActiveCount(), std::memory_order_release);
  _stolenVoices.store(_voices.getStolenCount(), std::memory_order_release);
}

}  // namespace sound
