// ScoreIncrementer.h: counts a digit-sprite number up from one value to another
// over a number of frames, after a delay, ticking the "point" sound on every
// counting frame but the last, and calls its done handler once at the end.
#pragma once

#include <functional>

#include "base/Node.h"

class ScoreIncrementer : public engine::Node {
 public:
  using DoneHandler = std::function<void()>;

  static ScoreIncrementer* create();

  // Shows from at once and starts counting delayFrames / 60 s later.
  void setup(engine::Node* numberNode, int from, int to, int frames, int delayFrames, DoneHandler done);
  void update(float dt) override;

  int getCurrent() const { return _current; }
  int getStep() const { return _step; }
  int getTicks() const { return _ticks; }  // "point" sounds played so far
  bool isDone() const { return _done; }

  static constexpr const char* DELAY_KEY = "delay";
  static constexpr const char* TICK_SE = "point";

 private:
  ScoreIncrementer() = default;
  void show();

  engine::Node* _numberNode = nullptr;  // not owned: a node of the screen's layout
  int _from = 0;
  int _to = 0;
  int _frames = 0;
  int _step = 1;
  int _current = 0;
  int _tickCounter = 0;
  int _ticks = 0;
  bool _done = false;
  DoneHandler _doneHandler;
};
