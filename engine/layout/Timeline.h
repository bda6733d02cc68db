// Timeline.h: a layout's key-frame animation, run on the layout's root node
// as an action. Frames run at 60 per second of frame time; named animations
// are ranges of frames. Main thread only.
//
// Hooks: the last-frame hook runs each time playback reaches the end of the
// range being played (each lap when looping); an animation's end hook runs
// when playback reaches that animation's end frame. Hooks may start another
// animation on the same timeline; the new one starts on the next frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Action.h"
#include "layout/TimelineTrack.h"

namespace engine {

struct AnimationInfo {
  std::string name;
  int startIndex = 0;  // first frame
  int endIndex = 0;    // last frame, inclusive
};

class Timeline : public Action {
 public:
  static constexpr float FRAMES_PER_SECOND = 60.0f;

  static Timeline* create(int duration);  // duration in frames

  // --- Content -------------------------------------------------------------------
  void addAnimationInfo(const AnimationInfo& info);
  bool isAnimationInfoExists(const std::string& name) const;
  AnimationInfo getAnimationInfo(const std::string& name) const;  // empty info when missing
  const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return _animations; }
  void addTrack(const TimelineTrack& track);
  const std::vector<TimelineTrack>& getTracks() const { return _tracks; }
  int getDuration() const { return _duration; }

  // --- Playback ---------------------------------------------------------------------
  void play(const std::string& name, bool loop);  // a missing name logs and does nothing
  void gotoFrameAndPlay(int startFrame);          // to the end, looping
  void gotoFrameAndPlay(int startFrame, bool loop);
  void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
  void gotoFrameAndPause(int frame);
  void pause() { _playing = false; }
  void resume() { _playing = true; }
  bool isPlaying() const { return _playing; }
  bool isLooping() const { return _loop; }
  int getCurrentFrame() const { return _currentFrame; }
  int getStartFrame() const { return _startFrame; }
  int getEndFrame() const { return _endFrame; }
  void setTimeSpeed(float speed) { _speed = speed; }  // 1 = 60 frames per second

  void setLastFrameCallFunc(std::function<void()> fn) { _lastFrameHook = std::move(fn); }
  void clearLastFrameCallFunc() { _lastFrameHook = nullptr; }
  void setAnimationEndCallFunc(const std::string& name, std::function<void()> fn);

  // --- Action ---------------------------------------------------------------------------
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }  // runs until stopped
  void applyFrame(int frame);  // sets every track's value at that frame on the target's nodes

 private:
  explicit Timeline(int duration) : _duration(duration > 0 ? duration : 0) {}
  bool advanceOneFrame();  // false when playback stopped or a hook restarted it
  void runHooks();

  int _duration;
  std::map<std::string, AnimationInfo> _animations;
  std::map<std::string, std::function<void()>> _endHooks;
  std::vector<TimelineTrack> _tracks;
  std::function<void()> _lastFrameHook;
  int _currentFrame = 0;
  int _startFrame = 0;
  int _endFrame = 0;
  float _frameTime = 0.0f;  // frames elapsed since the current frame began
  float _speed = 1.0f;
  bool _playing = false;
  bool _loop = false;
  bool _atEnd = false;       // the end frame was shown and its hooks ran
  unsigned _generation = 0;  // bumped by every goto/play, so hooks can restart playback
};

}  // namespace engine
