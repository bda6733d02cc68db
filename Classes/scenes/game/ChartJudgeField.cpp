// ChartJudgeField.cpp: the nearest-note search over the event list.
#include "scenes/game/ChartJudgeField.h"

#include <cstdlib>

#include "scenes/game/Judge.h"

// Finds the event nearest in time that the touch position can hit, scanning the caller's list in
// full on each call and returning a pointer into it, or null when nothing fits.
sequence_t* ChartJudgeField::getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos,
                                                 bool skipLoose, bool skipJudged) {
  if (!_eventList || !*_eventList) return nullptr;
  const int touchedLane = Judge::posToKey(pos);
  int64_t best = SEARCH_RANGE_MS;
  sequence_t* chosen = nullptr;
  for (sequence_t& event : **_eventList) {
    if (skipJudged && event.judge != JUDGE_NONE) continue;
    if (event.type != type) continue;
    if (skipLoose && SequenceData::isLooseNote(&event)) continue;
    // The second addition and modulo bring negative keys into range: with seven lanes, key -1
    // gives 6 and key 8 gives 1.
    const int lane = ((SequenceData::valueOf(event, SEQ_VALUE_KEY) % Judge::LANE_COUNT) + Judge::LANE_COUNT) %
                     Judge::LANE_COUNT;
    if (!Judge::hitTestPos(pos, lane)) continue;
    const int64_t distance = std::llabs(now - SequenceData::valueOf(event, SEQ_VALUE_TIME));
    // The strict comparison keeps the earlier event of a tie, unless the later one lies in the
    // touched lane.
    if (distance < best) {
      chosen = &event;
      best = distance;
    } else if (distance == best && lane == touchedLane) {
      chosen = &event;
    }
  }
  return chosen;
}
