// BarePlayField.cpp: the nearest-note search over the event list.
#include "scenes/game/BarePlayField.h"

#include <cstdlib>

#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"

// Answers the search for the note nearest in time with a linear scan of the event list, without
// drawn objects. build must come first: it keeps the chart together with the pointer to its list,
// and without a list the search returns null. The result points into that list, so a change to it
// changes the event itself.
bool BarePlayField::build(engine::Node* /*scene*/, PlayFieldSource* /*source*/,
                          const std::shared_ptr<SequenceData>& chart, int difficulty) {
  _chart = chart;
  _eventList = chart ? chart->getEventList(difficulty) : nullptr;
  return _eventList && *_eventList;
}

sequence_t* BarePlayField::getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos,
                                               bool skipLoose, bool skipJudged) {
  if (!_eventList || !*_eventList) return nullptr;
  const int touchedLane = Judge::posToKey(pos);
  // Starting at the range limit makes it the cut-off: an event more than 10000 ms from now is
  // never chosen.
  int64_t best = SEARCH_RANGE_MS;
  sequence_t* chosen = nullptr;
  for (sequence_t& event : **_eventList) {
    if (skipJudged && event.judge != JUDGE_NONE) continue;
    if (event.type != type) continue;
    if (skipLoose && SequenceData::isLooseNote(&event)) continue;
    const int lane = PlayFieldGeometry::wrapLane(SequenceData::valueOf(event, SEQ_VALUE_KEY));
    if (!Judge::hitTestPos(pos, lane)) continue;
    const int64_t distance = std::llabs(now - SequenceData::valueOf(event, SEQ_VALUE_TIME));
    if (distance < best) {
      chosen = &event;
      best = distance;
    } else if (distance == best && lane == touchedLane) {
      chosen = &event;  // of two equally near, the one in the lane under the touch
    }
  }
  return chosen;
}
