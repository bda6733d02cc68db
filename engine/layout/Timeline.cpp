// Timeline.cpp: frame stepping, hooks, and interpolation of the tracks.
#include "layout/Timeline.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Node.h"
#include "base/RefPtr.h"
#include "ui/LoadingBar.h"

namespace engine {

namespace {

// Maps progress t between two keys, from 0 up to but not including 1, to the share of the value
// change applied. None gives 0, so the earlier key's value holds until the next key. InOut joins
// two parabolas at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float ease(TimelineEase kind, float t) {
  switch (kind) {
    case TimelineEase::None: return 0.0f;
    case TimelineEase::Linear: return t;
    case TimelineEase::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// The value of a track at a frame; false before its first key.
bool valueAt(const TimelineTrack& track, int frame, float out[3]) {
  const auto& keys = track.frames;
  if (keys.empty() || frame < keys.front().frame) return false;
  // The first key strictly after the frame, so when two keys share a frame the later one wins. The
  // check above guarantees a key before it, and next->frame > from.frame keeps the division below
  // from being by zero. Both rely on ascending keys. Linear keys 0 at frame 10 and 100 at frame 20
  // give 50 at frame 15; past the last key its value holds.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const TimelineKeyFrame& k) { return f < k.frame; });
  const TimelineKeyFrame& from = *(next - 1);
  // A blend of Visible from 0 to 1 would be non-zero just after the first key, which applyValue
  // shows as visible too early.
  bool tween = next != keys.end() && track.property != TimelineProperty::Visible;
  float t = tween ? ease(from.ease, float(frame - from.frame) / float(next->frame - from.frame)) : 0;
  for (int i = 0; i < 3; ++i) out[i] = from.value[i] + (tween ? (next->value[i] - from.value[i]) * t : 0);
  return true;
}

void applyValue(Node* node, TimelineProperty property, const float v[3]) {
  switch (property) {
    case TimelineProperty::Position: node->setPosition(v[0], v[1]); break;
    case TimelineProperty::Scale: node->setScale(v[0], v[1]); break;
    case TimelineProperty::Rotation: node->setRotation(v[0]); break;
    case TimelineProperty::Opacity: node->setOpacity(toByte(v[0])); break;
    case TimelineProperty::Visible: node->setVisible(v[0] != 0.0f); break;
    case TimelineProperty::Color: node->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]))); break;
    case TimelineProperty::Percent:
      if (auto* bar = dynamic_cast<LoadingBar*>(node)) bar->setPercent(v[0]);
      break;
  }
}

}  // namespace

Timeline* Timeline::create(int duration) { return finishCreate(new Timeline(duration), true); }

void Timeline::addAnimationInfo(const AnimationInfo& info) { _animations[info.name] = info; }

bool Timeline::isAnimationInfoExists(const std::string& name) const {
  return _animations.count(name) != 0;
}

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
  auto it = _animations.find(name);
  return it == _animations.end() ? AnimationInfo{} : it->second;
}

void Timeline::addTrack(const TimelineTrack& track) { _tracks.push_back(track); }

void Timeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> fn) {
  _endHooks[name] = std::move(fn);
}

void Timeline::play(const std::string& name, bool loop) {
  auto it = _animations.find(name);
  if (it == _animations.end()) {
    log("TIMELINE", "no animation named \"%s\"", name.c_str());
    return;
  }
  gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, true); }

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
  gotoFrameAndPlay(startFrame, _duration, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
  _startFrame = std::clamp(startFrame, 0, _duration);
  // Clamped against the clamped start, so a reversed range becomes one frame: with duration 60, 50
  // to 20 plays 50 to 50.
  _endFrame = std::clamp(endFrame, _startFrame, _duration);
  _currentFrame = _startFrame;
  _frameTime = 0.0f;
  _atEnd = false;
  _loop = loop;
  _playing = true;
  ++_generation;
  applyFrame(_currentFrame);
}

void Timeline::gotoFrameAndPause(int frame) {
  _currentFrame = std::clamp(frame, 0, _duration);
  _startFrame = _currentFrame;
  // A later resume() plays from this frame to the end of the timeline, with the loop setting left
  // as it was.
  _endFrame = _duration;
  _frameTime = 0.0f;
  _atEnd = false;
  _playing = false;
  ++_generation;
  applyFrame(_currentFrame);
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // A goto made before there was a target changed no nodes; its frame is shown here.
  applyFrame(_currentFrame);
}

void Timeline::step(float dt) {
  if (!_playing || !_target) return;
  _frameTime += dt * FRAMES_PER_SECOND * _speed;
  // A long frame is caught up frame by frame, so no hook is skipped; the cap
  // keeps a stall of many seconds from looping for ever.
  int budget = 2 * (_duration + 1);
  while (_frameTime >= 1.0f && budget-- > 0) {
    _frameTime -= 1.0f;
    // Leave without touching members: the reference held in advanceOneFrame may have been the last
    // one.
    if (!advanceOneFrame()) return;
  }
  if (budget <= 0) _frameTime = 0.0f;
}

bool Timeline::advanceOneFrame() {
  if (_atEnd) {
    // Reached when resume() is called on a finished run: it stops again without repeating the
    // hooks.
    if (!_loop) {
      _playing = false;
      _frameTime = 0.0f;
      return false;
    }
    // The wrap takes a frame of its own, so a loop over 0 to 3 shows 0, 1, 2, 3, 0.
    _currentFrame = _startFrame;
    _atEnd = false;
  } else if (_currentFrame < _endFrame) {
    ++_currentFrame;
  }
  applyFrame(_currentFrame);
  if (_currentFrame != _endFrame) return true;
  // Set before the hooks, because a goto inside one clears it for the new range.
  _atEnd = true;
  unsigned generation = _generation;
  RefPtr<Timeline> held(this);  // a hook may stop this timeline and drop its last owner
  runHooks();
  bool untouched = generation == _generation && _target;
  if (untouched && !_loop) {
    _playing = false;
    _frameTime = 0.0f;
  }
  return untouched && _playing;
}

void Timeline::runHooks() {
  unsigned generation = _generation;
  for (const auto& [name, info] : _animations) {
    // Skips animations that began before the played range: playing 10 to 20 fires the hooks of 10
    // to 20 and 15 to 20, but not 5 to 20.
    if (info.endIndex != _currentFrame || info.startIndex < _startFrame) continue;
    auto hook = _endHooks.find(name);
    if (hook == _endHooks.end() || !hook->second) continue;
    auto fn = hook->second;  // the hook may replace itself
    fn();
    // A hook restarted playback, so the remaining hooks, the last-frame one included, no longer
    // apply.
    if (generation != _generation) return;
  }
  if (_lastFrameHook) {
    auto fn = _lastFrameHook;
    fn();
  }
}

void Timeline::applyFrame(int frame) {
  if (!_target) return;
  float value[3];
  for (const TimelineTrack& track : _tracks) {
    // Looked up anew for each frame, so nodes may come and go; a missing one is skipped. Before a
    // track's first key the node keeps its present value.
    Node* node = track.path.empty() ? _target : _target->getChildByPath(track.path);
    if (node && valueAt(track, frame, value)) applyValue(node, track.property, value);
  }
}

}  // namespace engine
