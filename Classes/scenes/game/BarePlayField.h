// BarePlayField.h: a play field without pictures, over the play's event list
// alone: the nearest-note search, and telops that end at once. Headless runs
// and tests play on it.
#pragma once

#include <memory>

#include "scenes/game/PlayField.h"

class BarePlayField : public PlayField {
 public:
  static constexpr int64_t SEARCH_RANGE_MS = 10000;

  bool build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
             int difficulty) override;
  void updateObjects(int64_t /*now*/) override {}
  void updateDisplay(float /*gaugeRate*/, bool /*clear*/, float /*barRate*/, float /*beatRate*/) override {}
  void startGame(std::function<void()> started) override { started(); }
  void endGame(int32_t /*result*/, std::function<void()> finished) override { finished(); }

  sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                  bool skipJudged) override;

 private:
  std::shared_ptr<SequenceData> _chart;
  std::shared_ptr<SequenceData::EventList>* _eventList = nullptr;
};
