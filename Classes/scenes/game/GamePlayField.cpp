// GamePlayField.cpp: building the play field in order, and routing the judge's verdicts to it.
#include "scenes/game/GamePlayField.h"

#include <algorithm>

#include "data/PlayerSettings.h"
#include "scenes/game/BackGroundController.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/HitErrorMeter.h"
#include "scenes/game/IOController.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/RoadController.h"
#include "scenes/game/SequenceObject.h"
#include "scenes/game/SequenceObjectManager.h"

namespace {

// Builds the play field's parts under the scene or its layout, then passes the play's calls on to
// them. build() must succeed first, since most of the forwarding methods use the parts without a
// null check. The chart and difficulty given there are kept and handed to the scrolling objects on
// each update. Verdicts fan out from here to the object, the hit effects, the HUD and the optional
// hit-error meter.
constexpr float kRoadDegrees[] = {-65, -60, -55, -50, -45, -40, -35, -30, -25, -20, -15};

// A missing layout or a missing child both lead to the fallback, so the field can also be built
// straight onto the scene.
engine::Node* childOr(engine::Node* layout, const char* name, engine::Node* fallback) {
  engine::Node* child = layout ? layout->getChildByName(name) : nullptr;
  return child ? child : fallback;
}

}  // namespace

float GamePlayField::roadDegreeOf(int roadDegree) {
  // The setting is an index into the table: 0 gives -65, 4 gives -45, 10 gives -15. Values outside
  // are pulled to the nearest end, so 12 also gives -15.
  return kRoadDegrees[std::clamp(roadDegree, 0, static_cast<int>(std::size(kRoadDegrees)) - 1)];
}

bool GamePlayField::build(engine::Node* scene, PlayFieldSource* source, const std::shared_ptr<SequenceData>& chart,
                          int difficulty) {
  if (!scene || !source || !chart) return false;
  _chart = chart;
  _difficulty = difficulty;
  // GameScene registers itself as host in its init() and adds the layout before it calls build(),
  // so the lookup finds it here.
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  engine::Node* layout = host ? host->getGameLayout() : nullptr;  // "res/game/game.csb", when there is one
  // The milestones come first: the lanes and the HUD register their animations with them.
  _comboEvent = ComboEvent::create();
  _background = BackGroundController::create();
  if (!_comboEvent || !_background) return false;
  scene->addChild(_comboEvent);
  childOr(layout, BACK_NODE, scene)->addChild(_background);
  _gameWorld = GameWorld::create();
  if (!_gameWorld) return false;
  childOr(layout, GAME_NODE, scene)->addChild(_gameWorld);
  _roadController = RoadController::create();
  _objectManager = SequenceObjectManager::create(source);
  if (!_roadController || !_objectManager) return false;
  // Road and objects share the game world's road node, so they lie in the same tilted plane; the
  // order values decide which is drawn over the other.
  _gameWorld->getRoadNode()->addChild(_roadController, GameWorld::ORDER_ROAD);
  _gameWorld->getRoadNode()->addChild(_objectManager, GameWorld::ORDER_OBJECTS);
  _ioController = IOController::create();
  if (!_ioController) return false;
  scene->addChild(_ioController);
  // One tilt setting for the drawn road and the judge's lanes, so that they line up.
  const PlayerSettings* settings = PlayerSettings::getInstance();
  // The same clamped index feeds both calls below. Reading it separately for each could let the
  // drawn lanes and the judged ones drift apart.
  const int tilt = settings->getClampedParam(PlayerSettings::ROAD_DEGREE);
  _gameWorld->setDegree(roadDegreeOf(tilt));
  _gameWorld->setLaneScale(Judge::degreeRateOf(tilt));
  // A setting of 0 leaves the meter null, which showHitError() accepts. When the player wants it,
  // a failure to create it fails the whole build.
  if (settings->getClampedParam(PlayerSettings::HIT_ERROR_METER) != 0 && !addHitErrorMeter(scene)) return false;
  _flagger = Flagger::create();
  if (!_flagger) return false;
  scene->addChild(_flagger);
  return true;
}

// Flat on the screen under the judge line, kept inside the screen when the line sits low.
bool GamePlayField::addHitErrorMeter(engine::Node* scene) {
  _hitErrorMeter = HitErrorMeter::create();
  if (!_hitErrorMeter) return false;
  const engine::Vec2 line = _gameWorld->getJudgeLineOnScreen();
  // Lowest centre height at which half a tick, the marker and a margin of 4 still fit above the
  // screen's bottom edge. If this were 40 and the gap 60, a judge line at 90 would ask for 30 and
  // get 40.
  const float lowest = HitErrorMeter::TICK_HEIGHT / 2 + HitErrorMeter::MARKER_SIZE + 4;
  // The line's position is read once, after build() has set the tilt; the meter does not follow
  // later changes.
  _hitErrorMeter->setPosition(line.x, std::max(lowest, line.y - HitErrorMeter::GAP_BELOW_JUDGE_LINE));
  scene->addChild(_hitErrorMeter);
  return true;
}

void GamePlayField::updateObjects(int64_t now) { _objectManager->update(now, _chart, _difficulty); }

void GamePlayField::updateDisplay(float gaugeRate, bool clear, float barRate, float beatRate) {
  _ioController->setGaugeRate(gaugeRate);
  _background->update(clear, barRate, beatRate);
}

void GamePlayField::display() { _gameWorld->display(); }

void GamePlayField::startGame(std::function<void()> /*started*/) { _flagger->startGame(); }

// GameScene passes its RESULT_TYPE through the interface as a plain integer, and the cast turns it
// back for the telop. The callback is not used, because the telop reports its end through the
// host.
void GamePlayField::endGame(int32_t result, std::function<void()> /*finished*/) {
  _flagger->endGame(static_cast<RESULT_TYPE>(result));
}

sequence_t* GamePlayField::getNearnestSequence(int64_t now, SEQ_TYPE type, const engine::Vec2& pos, bool skipLoose,
                                               bool skipJudged) {
  return _objectManager->getNearnestSequence(now, type, pos, skipLoose, skipJudged);
}

// An event may have no object to show it; the verdict is then just not drawn.
void GamePlayField::showJudge(sequence_t* event, JUDGE grade, bool showHit) {
  if (SequenceObject* object = _objectManager->searchObject(event)) object->setJudge(grade, showHit);
}

void GamePlayField::openLane(int key) { _roadController->openLane(key); }

void GamePlayField::playEffect(int key, JUDGE grade, bool isLongHead) {
  if (EffectController* effects = _gameWorld->getEffectController()) effects->playEffect(key, grade, isLongHead);
}

// HUD and milestones must both get each new count, or the number shown and the milestone
// animations would disagree.
void GamePlayField::setCombo(int combo) {
  _ioController->setCombo(combo);
  _comboEvent->update(combo);
}

void GamePlayField::setScore(int64_t score) { _ioController->setScore(static_cast<int>(score)); }

void GamePlayField::showHitError(const hit_record_t& hit) {
  if (_hitErrorMeter) _hitErrorMeter->addHit(hit);
}
