// ChartJudgeField.h: the judge's field over the play's event list alone, for
// plays without a drawn play field (headless runs, tests).
#pragma once

#include <memory>

#include "scenes/game/JudgeField.h"

class ChartJudgeField : public JudgeField {
 public:
  // eventList: the played difficulty's list; it must outlive this field.
  explicit ChartJudgeField(std::shared_ptr<SequenceData::EventList>* eventList) : _eventList(eventList) {}

  static constexpr int64_t SEARCH_RANGE_MS = 10000;

  sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                  bool skipJudged) override;

 private:
  std::shared_ptr<SequenceData::EventList>* _eventList;
};
