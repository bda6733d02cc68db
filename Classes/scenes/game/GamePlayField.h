// GamePlayField.h: the whole play field of a play: combo milestones, fever
// background, the tilted game world with lanes, scrolling objects and hit
// effects, the HUD (with the hit-error meter when it is on), and the telops with the pause menu. Built in the hand-off
// in that order; the telops call the play back through PlayFieldHost.
#pragma once

#include <memory>

#include "scenes/game/PlayField.h"

class BackGroundController;
class ComboEvent;
class Flagger;
class GameWorld;
class HitErrorMeter;
class IOController;
class RoadController;
class SequenceObjectManager;

class GamePlayField : public PlayField {
 public:
  static constexpr const char* BACK_NODE = "backNode";
  static constexpr const char* GAME_NODE = "gameNode";

  // Road tilt in degrees for the tilt setting: -65 .. -15 in steps of 5.
  static float roadDegreeOf(int roadDegree);

  bool build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
             int difficulty) override;
  void updateObjects(int64_t now) override;
  void updateDisplay(float gaugeRate, bool clear, float barRate, float beatRate) override;
  void display() override;
  // The telops call the play scene back through PlayFieldHost (resume, end).
  void startGame(std::function<void()> started) override;
  void endGame(int32_t result, std::function<void()> finished) override;
  ComboEvent* getComboEvent() const override { return _comboEvent; }
  Flagger* getFlagger() const override { return _flagger; }

  sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                  bool skipJudged) override;
  void showJudge(sequence_t* event, JUDGE grade, bool showHit) override;
  void openLane(int key) override;
  void playEffect(int key, JUDGE grade, bool isLongHead) override;
  void setCombo(int combo) override;
  void setScore(int64_t score) override;
  void showHitError(const hit_record_t& hit) override;

  HitErrorMeter* getHitErrorMeter() const { return _hitErrorMeter; }  // null unless the player turned it on

 private:
  bool addHitErrorMeter(engine::Node* scene);

  std::shared_ptr<SequenceData> _chart;
  int _difficulty = 1;
  // Owned by the scene graph.
  ComboEvent* _comboEvent = nullptr;
  BackGroundController* _background = nullptr;
  GameWorld* _gameWorld = nullptr;
  RoadController* _roadController = nullptr;
  SequenceObjectManager* _objectManager = nullptr;
  IOController* _ioController = nullptr;
  Flagger* _flagger = nullptr;
  HitErrorMeter* _hitErrorMeter = nullptr;
};
