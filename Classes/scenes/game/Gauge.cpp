// Gauge.cpp: "gauge/gauge.csb" with the "gauge/gauge_bar.csb" timeline on its child "gauge".
#include "scenes/game/Gauge.h"

#include <algorithm>

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/game/SequenceObject.h"

// Loads a layout and a bar timeline, runs the timeline on the layout's "gauge" child, then uses it
// as a row of still pictures, one per rate. If either is absent the node is still created and rate
// changes do nothing.
Gauge* Gauge::create() {
  auto* gauge = new Gauge();
  return engine::finishCreate(gauge, gauge->init());
}

bool Gauge::init() {
  if (!Node::init()) return false;
  _layout = Utils::createCSNode("gauge/gauge.csb");
  if (_layout) {
    SequenceObject::setTouchdisabled(_layout);
    addChild(_layout);
    _gauge = _layout->getChildByName("gauge");
  }
  _animation = Utils::createTimeLine("gauge/gauge_bar.csb");
  if (_gauge && _animation) {
    _gauge->runAction(_animation);
  } else {
    _animation = nullptr;  // a timeline that runs on nothing draws nothing
  }
  setRate(0.0f);
  return true;
}

void Gauge::setRate(float rate) {
  if (!_animation) return;
  rate = std::clamp(rate, 0.0f, 1.0f);
  // The product is cut down, not rounded: with a duration of 60, 0.5 gives frame 30 and 0.99 gives
  // frame 59.
  _animation->gotoFrameAndPause(static_cast<int>(static_cast<float>(_animation->getDuration()) * rate));
}
