// AutoPlayer.cpp: the timetable of synthetic presses and their dispatch.
#include "scenes/game/AutoPlayer.h"

#include <algorithm>

#include "input/TouchDispatcher.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"

namespace {

constexpr float kJudgeLineY = 100.0f;  // only x is judged

int laneOf(const sequence_t& event) { return PlayFieldGeometry::wrapLane(SequenceData::valueOf(event, SEQ_VALUE_KEY)); }

}  // namespace

AutoPlayer::AutoPlayer(std::shared_ptr<SequenceData> chart, int difficulty, int offsetMs)
    : _chart(std::move(chart)) {
  if (!_chart) return;
  auto* list = _chart->getEventList(difficulty);
  if (!list || !*list) return;
  for (const sequence_t& event : **list) {
    if (event.type != SEQ_TYPE_NOTE) continue;
    const int64_t time = SequenceData::valueOf(event, SEQ_VALUE_TIME);
    if (SequenceData::isLooseNote(&event)) continue;  // the resting fingers take chain notes
    const int64_t up = event.pair ? SequenceData::valueOf(*event.pair, SEQ_VALUE_TIME) : time;
    _presses.push_back({time + offsetMs, up + offsetMs, laneOf(event)});
  }
  std::stable_sort(_presses.begin(), _presses.end(),
                   [](const press_t& a, const press_t& b) { return a.down < b.down; });
}

engine::Touch AutoPlayer::touchAt(int id, int key) {
  engine::Touch touch;
  touch.id = id;
  touch.x = Judge::laneX(key);
  touch.y = kJudgeLineY;
  return touch;
}

void AutoPlayer::dispatch(engine::TouchDispatcher* dispatcher, engine::TouchPhase phase,
                          const std::vector<engine::Touch>& touches) {
  if (touches.empty() || !dispatcher) return;
  engine::TouchEvent event;
  event.phase = phase;
  event.touches = touches;
  dispatcher->dispatch(event);
}

void AutoPlayer::step(int64_t now, engine::TouchDispatcher* dispatcher) {
  // The resting fingers go down once, at the start, long before the first note
  // (the chart begins after a second of silence), so their presses judge nothing.
  // Being older than every pressing finger, they never keep a long note's hold
  // from the finger that pressed it: a hold goes to the newest finger in its lane.
  if (!_restDown) {
    std::vector<engine::Touch> rest;
    for (int key = 0; key < PlayFieldGeometry::LANE_COUNT; ++key) rest.push_back(touchAt(REST_TOUCH_ID + key, key));
    dispatch(dispatcher, engine::TouchPhase::Began, rest);
    _restDown = true;
  }

  std::vector<engine::Touch> released;
  for (auto it = _down.begin(); it != _down.end();) {
    if (it->up < now) {
      released.push_back(touchAt(it->id, it->key));
      it = _down.erase(it);
    } else {
      ++it;
    }
  }
  dispatch(dispatcher, engine::TouchPhase::Ended, released);

  std::vector<engine::Touch> pressed;
  while (_nextPress < _presses.size() && _presses[_nextPress].down <= now) {
    const press_t& press = _presses[_nextPress++];
    const int id = _nextId++;
    pressed.push_back(touchAt(id, press.key));
    _down.push_back({id, press.up, press.key});
  }
  dispatch(dispatcher, engine::TouchPhase::Began, pressed);
}
