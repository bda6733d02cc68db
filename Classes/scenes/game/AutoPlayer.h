// AutoPlayer.h: synthetic touches that play a chart by itself through the
// engine's touch dispatch: every note pressed at its time (plus an offset),
// long notes held to their end, and a finger resting on every lane for chain notes.
// Main thread; stepped by the play scene once per frame before the judge.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/Touch.h"
#include "scenes/game/SequenceData.h"

namespace engine {
class TouchDispatcher;
}

class AutoPlayer {
 public:
  static constexpr int FIRST_TOUCH_ID = 100;  // clear of the mouse (0) and lane keys
  static constexpr int REST_TOUCH_ID = 90;     // ids 90..96: the fingers resting on the lanes

  // offsetMs shifts every synthetic touch (positive: later).
  AutoPlayer(std::shared_ptr<SequenceData> chart, int difficulty, int offsetMs);

  // Dispatches the touches due by play time now.
  void step(int64_t now, engine::TouchDispatcher* dispatcher);

  static engine::Touch touchAt(int id, int key);  // a touch on a lane's centre at the judge line

 private:
  struct press_t {
    int64_t down;  // press time
    int64_t up;    // release time; equal to down for a tap (released one frame later)
    int key;
  };
  struct finger_t {
    int id;
    int64_t up;
    int key;
  };
  void dispatch(engine::TouchDispatcher* dispatcher, engine::TouchPhase phase,
                const std::vector<engine::Touch>& touches);

  std::shared_ptr<SequenceData> _chart;  // keeps the events alive
  std::vector<press_t> _presses;         // by press time
  std::vector<finger_t> _down;
  size_t _nextPress = 0;
  int _nextId = FIRST_TOUCH_ID;
  bool _restDown = false;
};
