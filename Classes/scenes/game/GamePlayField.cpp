// GamePlayField.cpp: builds the field in the hand-off order and routes the judge's verdicts to it.
#include "scenes/game/GamePlayField.h"

#include <algorithm>
#include <limits>

#include "data/PlayerSettings.h"
#include "scenes/game/BackGroundController.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/IOController.h"
#include "scenes/game/RoadController.h"
#include "scenes/game/SequenceObject.h"
#include "scenes/game/SequenceObjectManager.h"

GamePlayField::~GamePlayField() {
  if (PlayFieldHost::getCurrent() == this) PlayFieldHost::setCurrent(nullptr);
}

engine::Node* GamePlayField::childOr(engine::Node* layout, const char* name, engine::Node* fallback) {
  engine::Node* child = layout ? layout->getChildByName(name) : nullptr;
  return child ? child : fallback;
}

bool GamePlayField::build(engine::Node* scene, const std::shared_ptr<SequenceData>& chart, int difficulty) {
  if (!scene || !chart) return false;
  _chart = chart;
  _difficulty = difficulty;
  PlayFieldHost::setCurrent(this);
  PlayerSettings* settings = PlayerSettings::getInstance();
  SequenceObject::setJudgeLinePos(static_cast<float>(settings->getClampedParam(PlayerSettings::JUDGELINE_POS)));
  SequenceObject::_objectSpeed = settings->getClampedParam(PlayerSettings::SPEED);

  // The milestones come first: the background, the lanes and the HUD register with them.
  _comboEvent = ComboEvent::create();
  _background = BackGroundController::create();
  _gameWorld = GameWorld::create();
  if (!_comboEvent || !_background || !_gameWorld) return false;
  scene->addChild(_comboEvent);
  engine::Node* layout = getGameLayout();
  childOr(layout, "backNode", scene)->addChild(_background);
  childOr(layout, "gameNode", scene)->addChild(_gameWorld);
  _road = RoadController::create();
  _objects = SequenceObjectManager::create(this);
  if (!_road || !_objects) return false;
  _gameWorld->getRoadNode()->addChild(_road, GameWorld::ORDER_ROAD);
  _gameWorld->getRoadNode()->addChild(_objects, GameWorld::ORDER_OBJECTS);
  _io = IOController::create();
  _flagger = Flagger::create();
  if (!_io || !_flagger) return false;
  scene->addChild(_io);
  scene->addChild(_flagger);
  const int degree = std::clamp(settings->getClampedParam(PlayerSettings::ROAD_DEGREE), 0, ROAD_DEGREE_COUNT - 1);
  _gameWorld->setDegree(ROAD_DEGREES[static_cast<size_t>(degree)]);
  return true;
}

void GamePlayField::updateObjects(int64_t now) {
  if (_objects) _objects->update(now, _chart, _difficulty);
}

void GamePlayField::updateDisplay(float gaugeRate, bool clear, float barRate, float beatRate) {
  if (_io) _io->setGaugeRate(gaugeRate);
  if (_background) _background->update(clear, barRate, beatRate);
}

void GamePlayField::display() {
  if (_gameWorld) _gameWorld->display();
}

void GamePlayField::startGame(std::function<void()> started) {
  _started = std::move(started);
  if (_flagger) {
    _flagger->startGame();
  } else if (_started) {
    _started();
  }
}

void GamePlayField::endGame(int32_t result, std::function<void()> finished) {
  _finished = std::move(finished);
  if (_flagger) {
    _flagger->endGame(static_cast<RESULT_TYPE>(result));
  } else if (_finished) {
    _finished();
  }
}

sequence_t* GamePlayField::getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                               bool skipJudged) {
  return _objects ? _objects->getNearnestSequence(now, type, pos, skipLoose, skipJudged) : nullptr;
}

void GamePlayField::showJudge(sequence_t* event, JUDGE grade, bool showHit) {
  SequenceObject* object = _objects ? _objects->searchObject(event) : nullptr;
  if (object) object->setJudge(grade, showHit);
}

void GamePlayField::openLane(int key) {
  if (_road) _road->openLane(key);
}

void GamePlayField::playEffect(int key, JUDGE grade, bool isLongHead) {
  if (_gameWorld) _gameWorld->getEffectController()->playEffect(key, grade, isLongHead);
}

void GamePlayField::setCombo(int combo) {
  if (_io) _io->setCombo(combo);
  if (_comboEvent) _comboEvent->update(combo);
}

void GamePlayField::setScore(int64_t score) {
  if (_io) _io->setScore(static_cast<int>(std::min<int64_t>(score, std::numeric_limits<int>::max())));
}

engine::Node* GamePlayField::getGameLayout() {
  GameScene* play = GameScene::getInstance();
  return play ? play->getGameLayout() : nullptr;
}

engine::Vec2 GamePlayField::getObjectPosition(const std::string& name) {
  GameScene* play = GameScene::getInstance();
  return play ? play->getObjectPosition(name) : engine::Vec2();
}

void GamePlayField::pauseGame() {
  if (GameScene* play = GameScene::getInstance()) play->pauseGame();
}

void GamePlayField::resumeGame() {
  if (_started) _started();
}

void GamePlayField::retry() {
  if (GameScene* play = GameScene::getInstance()) play->retry();
}

void GamePlayField::exit() {
  if (GameScene* play = GameScene::getInstance()) play->exit();
}

void GamePlayField::end() {
  if (_finished) _finished();
}

int64_t GamePlayField::getCurrentTime() {
  GameScene* play = GameScene::getInstance();
  return play ? play->getCurrentTime() : 0;
}

std::shared_ptr<SequenceData::EventList>* GamePlayField::getSequenceEventList() {
  return _chart ? _chart->getEventList(_difficulty) : nullptr;
}
