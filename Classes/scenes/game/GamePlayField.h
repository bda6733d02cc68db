// GamePlayField.h: the drawn play field of the game: background, tilted road with
// lanes, scrolling objects and hit effects, HUD, combo milestones and telops.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "scenes/game/PlayField.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/PlayFieldSource.h"

class BackGroundController;
class GameWorld;
class IOController;
class RoadController;
class SequenceObjectManager;

// The play scene builds it in the hand-off and drives it every frame; it is the
// judge's field and the host its pieces ask for the play. Main thread only.
class GamePlayField : public PlayField, public PlayFieldHost, public PlayFieldSource {
 public:
  static constexpr int ROAD_DEGREE_COUNT = 11;
  // Road tilt in degrees by PlayerSettings::ROAD_DEGREE.
  static constexpr std::array<float, ROAD_DEGREE_COUNT> ROAD_DEGREES = {-65, -60, -55, -50, -45, -40,
                                                                        -35, -30, -25, -20, -15};

  ~GamePlayField() override;

  // --- PlayField
  bool build(engine::Node* scene, const std::shared_ptr<SequenceData>& chart, int difficulty) override;
  void updateObjects(int64_t now) override;
  void updateDisplay(float gaugeRate, bool clear, float barRate, float beatRate) override;
  void display() override;
  void startGame(std::function<void()> started) override;
  void endGame(int32_t result, std::function<void()> finished) override;

  // --- JudgeField
  sequence_t* getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                  bool skipJudged) override;
  void showJudge(sequence_t* event, JUDGE grade, bool showHit) override;
  void openLane(int key) override;
  void playEffect(int key, JUDGE grade, bool isLongHead) override;
  void setCombo(int combo) override;
  void setScore(int64_t score) override;

  // --- PlayFieldHost: the telops and the pause menu reach the play scene through these
  ComboEvent* getComboEvent() override { return _comboEvent; }
  Flagger* getFlagger() override { return _flagger; }
  engine::Node* getGameLayout() override;
  engine::Vec2 getObjectPosition(const std::string& name) override;
  void pauseGame() override;
  void resumeGame() override;
  void retry() override;
  void exit() override;
  void end() override;

  // --- PlayFieldSource: the objects read the play's clock and notes
  int64_t getCurrentTime() override;
  std::shared_ptr<SequenceData::EventList>* getSequenceEventList() override;

  GameWorld* getGameWorld() const { return _gameWorld; }
  IOController* getIOController() const { return _io; }
  SequenceObjectManager* getObjectManager() const { return _objects; }

 private:
  static engine::Node* childOr(engine::Node* layout, const char* name, engine::Node* fallback);

  std::shared_ptr<SequenceData> _chart;
  int _difficulty = 0;
  ComboEvent* _comboEvent = nullptr;
  BackGroundController* _background = nullptr;
  GameWorld* _gameWorld = nullptr;
  RoadController* _road = nullptr;
  SequenceObjectManager* _objects = nullptr;
  IOController* _io = nullptr;
  Flagger* _flagger = nullptr;
  std::function<void()> _started;
  std::function<void()> _finished;
};
