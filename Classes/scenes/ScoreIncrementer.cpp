// ScoreIncrementer.cpp: the per-frame count-up with its tick sound.
#include "scenes/ScoreIncrementer.h"

#include <algorithm>

#include "scenes/Common.h"
#include "sound/SoundManager.h"

// Adds a fixed step to a number on each update until it reaches or passes the target, then clamps
// it there. setup must come first: it stores the range, shows the start value and schedules the
// delay, and per-frame updates begin only when that delay fires. The last update stops further
// ones before calling the done handler.
ScoreIncrementer* ScoreIncrementer::create() {
  auto* node = new ScoreIncrementer();
  return engine::finishCreate(node, node->init());
}

void ScoreIncrementer::setup(engine::Node* numberNode, int from, int to, int frames, int delayFrames,
                             DoneHandler done) {
  _numberNode = numberNode;
  _from = from;
  _to = to;
  _frames = frames;
  _doneHandler = std::move(done);
  _current = from;
  // Integer division can make the count outlast frames: 0 to 100 in 30 frames steps by 3 and ends
  // on the 34th update, where 102 is clamped to 100. The minimum of 1 keeps short ranges moving,
  // and equal ends finish on the first update.
  _step = std::max(1, frames > 0 ? (to - from) / frames : to - from);
  _done = false;
  show();
  scheduleOnce([this](float) { scheduleUpdate(); }, static_cast<float>(delayFrames) / 60.0f, DELAY_KEY);
}

void ScoreIncrementer::update(float) {
  if (_done) return;
  _current += _step;
  bool reachedEnd = _current >= _to;
  if (reachedEnd) {
    _current = _to;
    _done = true;
    unscheduleUpdate();
    if (_doneHandler) {
      auto handler = _doneHandler;  // the handler may set up the next count on another node
      handler();
    }
  }
  ++_tickCounter;
  if (_tickCounter == 1 && _step > 0 && !reachedEnd) {
    SoundManager::getInstance()->playSe(TICK_SE);
    ++_ticks;
    _tickCounter = 0;
  }
  show();
}

void ScoreIncrementer::show() { Common::setNumber(_numberNode, _current, false, 0.0f); }
