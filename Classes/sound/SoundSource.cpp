// SoundSource.cpp: queued play state changes, mixing and the end and loop checks.
#include "sound/SoundSource.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "base/MonotonicClock.h"
#include "sound/Sound.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandCallFunction.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundNodePool.h"

namespace sound {

namespace {
SoundSource* asSource(void* owner) { return static_cast<SoundSource*>(owner); }
}  // namespace

SoundSource::SoundSource(std::shared_ptr<ISoundBuffer> buffer, SoundNode* parent) : _buffer(std::move(buffer)) {
  _parent = parent;
}

SoundSource::~SoundSource() {
  leaveParent();
  SoundCommandManager::getInstance()->removeCommand(this);
  _buffer.reset();
}

void SoundSource::play(bool loop) {
  SoundCommandCallFunction::create(this, [loop](void* owner) {
    SoundSource* self = asSource(owner);
    if (self->_parent) self->_parent->addChild(self);
    self->_status.store(1, std::memory_order_release);
    self->_position.store(0, std::memory_order_release);
    self->_loop = loop;
  });
}

void SoundSource::stop() {
  SoundCommandCallFunction::create(this, [](void* owner) { asSource(owner)->_status.store(0, std::memory_order_release); });
}

void SoundSource::resume() {
  SoundCommandCallFunction::create(this, [](void* owner) {
    SoundSource* self = asSource(owner);
    if (self->_parent) self->_parent->addChild(self);
    self->_status.store(1, std::memory_order_release);
  });
}

void SoundSource::setPosition(int frame) {
  int64_t target = frame < 0 ? 0 : frame;
  SoundCommandCallFunction::create(this, [target](void* owner) {
    asSource(owner)->_position.store(target, std::memory_order_release);
  });
}

int SoundSource::rate() const {
  const sound_info_t* info = _buffer ? _buffer->getInfo() : nullptr;
  return info ? info->rate : 0;
}

void SoundSource::setTime(long long ms) {
  int r = rate();
  if (r <= 0) return;
  long long frame = ms * r / 1000;
  setPosition(static_cast<int>(std::clamp<long long>(frame, INT32_MIN, INT32_MAX)));
}

long long SoundSource::getCurrentTime() { return mixedTime(); }

long long SoundSource::mixedTime() const {
  int r = rate();
  if (r <= 0) return 0;
  return _position.load(std::memory_order_acquire) * 1000 / r;
}

double SoundSource::getPlayedTimeAt(int64_t monotonicNs) const {
  const int r = rate();
  if (r <= 0) return 0;
  // The position before the log: a block that moved it is in the log by then, so a source's
  // first timed block never shows as mixed time and then as the earlier heard time.
  const int64_t mixed = _position.load(std::memory_order_acquire);
  double frame = 0;
  if (_played.frameAt(monotonicNs, &frame)) return frame * 1000.0 / r;
  // No timed blocks (the virtual device's block clock): what is mixed now in whole ms,
  // less a past moment's age in whole ms, so a stamped touch still lands where it was
  // taken; an unstamped moment (0) or now is the mixed time itself.
  const int64_t age = monotonicNs > 0 ? engine::msSince(monotonicNs, SoundClock::nowNs()) : 0;
  return static_cast<double>(mixed * 1000 / r - age);
}

void SoundSource::setLoopInfo(const loop_info_t* info) {
  if (!info) return;
  _loopStart.store(info->start, std::memory_order_release);
  _loopEnd.store(info->end, std::memory_order_release);
}

void SoundSource::setSpeed(float speed) { _speed.store(speed, std::memory_order_release); }

void SoundSource::writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) {
  if (!_buffer) return;
  int64_t position = _position.load(std::memory_order_relaxed);
  int n = _buffer->writeBuffer(out, frameCount, static_cast<int>(position), outFormat, getCalculatedVolume());
  const Sound* engine = Sound::getInstance();
  _lastMix = {engine->getBlockSerial(), position, n};
  float moved = static_cast<float>(position) + static_cast<float>(n) * _speed.load(std::memory_order_relaxed);
  const auto next = static_cast<int64_t>(moved);
  _played.record(engine->getBlockSpan(), frameCount, n, position, next);  // before the position: getPlayedTimeAt
  _position.store(next, std::memory_order_release);
}

bool SoundSource::isInMix() const {
  if (!_parent) return false;
  const auto& siblings = _parent->getChildren();
  return std::find(siblings.begin(), siblings.end(), this) != siblings.end();
}

void SoundSource::updateStatus() {
  if (!_buffer) return;
  int64_t position = _position.load(std::memory_order_relaxed);
  if (_loop) {
    int64_t end = _loopEnd.load(std::memory_order_relaxed);
    if (end < 0) end = _buffer->getSampleLength();
    if (position >= end) _position.store(_loopStart.load(std::memory_order_relaxed), std::memory_order_release);
  } else if (position >= _buffer->getSampleLength()) {
    _status.store(0, std::memory_order_release);
  }
}

std::shared_ptr<SoundSource> SoundSource::create(std::shared_ptr<ISoundBuffer> buffer,
                                                 std::shared_ptr<SoundNode> parent) {
  SoundNode* parentNode = parent ? parent.get() : Sound::getInstance()->getRootMixer().get();
  auto source = std::make_shared<SoundSource>(std::move(buffer), parentNode);
  SoundNodePool::getInstance()->addNode(source);
  return source;
}

}  // namespace sound
