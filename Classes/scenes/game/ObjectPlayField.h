// ObjectPlayField.h: the play field of the chart's scrolling objects: the object
// manager with its pools and judge line under the layout's "gameNode", which
// answers the judge's nearest-note search and shows each verdict on its object.
// Telops end at once until the play flow's own are built on top of it.
#pragma once

#include <memory>

#include "scenes/game/PlayField.h"

class SequenceObjectManager;

class ObjectPlayField : public PlayField {
 public:
  static constexpr const char* GAME_NODE = "gameNode";

  bool build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
             int difficulty) override;
  void updateObjects(int64_t now) override;
  void updateDisplay(float /*gaugeRate*/, bool /*clear*/, float /*barRate*/, float /*beatRate*/) override {}
  void startGame(std::function<void()> started) override { started(); }
  void endGame(int32_t /*result*/, std::function<void()> finished) override { finished(); }

  sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                  bool skipJudged) override;
  void showJudge(sequence_t* event, JUDGE grade, bool showHit) override;

  SequenceObjectManager* getObjectManager() const { return _manager; }

 private:
  SequenceObjectManager* _manager = nullptr;  // owned by the scene graph
  std::shared_ptr<SequenceData> _chart;
  int _difficulty = 1;
};
