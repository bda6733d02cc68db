// BackGroundController.h: the play background: bar and beat pulses scrubbed by the chart, and the normal/fever status.
#pragma once

#include "base/Node.h"

namespace engine {
class Timeline;
}

class BackGroundController : public engine::Node {
 public:
  static BackGroundController* create();
  bool init() override;

  // Every frame: clear is the clear condition, the rates the chart's bar and beat phases (0..1).
  void update(bool clear, float barRate, float beatRate);
  void checkStatus(bool clear);

  bool isNormal() const;  // resting in "normal_loop"
  bool isFever() const;   // resting in "fever_loop"
  // From the loop of the other state through its out and this state's in; with force,
  // also from outside any loop. Requests during a transition are ignored.
  void playFever(bool force);
  void playNormal(bool force);

  engine::Node* getBackground() const { return _background; }
  engine::Timeline* getStatusAnimation() const { return _status; }

  using engine::Node::update;

 private:
  BackGroundController() = default;
  engine::Timeline* runOnChild(const char* child, const char* file);
  void playState(const char* from, const char* to, bool force);

  engine::Node* _background = nullptr;
  engine::Timeline* _bar = nullptr;
  engine::Timeline* _beat = nullptr;
  engine::Timeline* _status = nullptr;
};
