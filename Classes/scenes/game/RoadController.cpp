// RoadController.cpp: loads the road and the seven lane flashes from the road skin.
#include "scenes/game/RoadController.h"

#include "data/PlayerSettings.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"

// Builds the road and its seven lane flashes from the skin's layouts, then plays a lane's flash
// when openLane is called. Two player settings decide separately whether the road and the flashes
// are shown. The parts are optional: a layout that fails to load leaves a null pointer, which the
// later steps and calls test for.
RoadController* RoadController::create() {
  auto* road = new RoadController();
  return engine::finishCreate(road, road->init());
}

bool RoadController::init() {
  if (!Node::init()) return false;
  PlayerSettings* settings = PlayerSettings::getInstance();
  _road = Utils::createCSNode("road/road.csb");
  if (_road) {
    SequenceObject::setTouchdisabled(_road);
    addChild(_road);
    SequenceObject::setSpriteRepeat(_road, SequenceObject::ROAD_HEIGHT);
    _road->setVisible(settings->getParam(PlayerSettings::VISIBLE_LANE) != 0);
  }
  // Read before addLanes, which gives each flash this visibility.
  _laneEffectVisible = settings->getParam(PlayerSettings::VISIBLE_LANE_EFFECT) != 0;
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  // Without a running play the judge line comes from the shared static instead.
  addLanes(host ? host->getJudgeLinePos() : SequenceObject::JUDGE_LINE_POS);
  registerComboEvent();
  return true;
}

void RoadController::addLanes(float judgeLinePos) {
  for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) {
    engine::Timeline* animation = nullptr;
    engine::Node* lane = Utils::createCSNodeWithTimeline("road/lane.csb", &animation);
    // A lane that did not load leaves its slots null, and the other lanes keep their own indices.
    if (!lane) continue;
    _lanes[static_cast<size_t>(k)] = lane;
    _laneAnimations[static_cast<size_t>(k)] = animation;
    addChild(lane);
    if (animation) animation->gotoFrameAndPause(0);
    // Lane 0 is centred at x 96, lane 3 at 480 and lane 6 at 864, all on the judge line.
    lane->setPosition(PlayFieldGeometry::laneCentreX(k), judgeLinePos);
    SequenceObject::setTouchdisabled(lane);
    lane->setVisible(_laneEffectVisible);
  }
}

void RoadController::registerComboEvent() {
  engine::Node* child = _road ? _road->getChildByName("combo_event") : nullptr;
  if (!child) return;
  engine::Timeline* timeline = Utils::createTimeLine("road/combo_event.csb");
  if (!timeline) return;
  // The timeline is attached to the node it animates before the combo event gets it; with no host
  // or combo event it is simply not registered.
  child->runAction(timeline);
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  if (ComboEvent* comboEvent = host ? host->getComboEvent() : nullptr) comboEvent->regist(timeline);
}

void RoadController::openLane(int lane) {
  // The range test comes before the array is indexed, and hidden flashes are not played at all.
  if (lane < 0 || lane >= PlayFieldGeometry::LANE_COUNT || !_laneEffectVisible) return;
  if (engine::Timeline* animation = _laneAnimations[static_cast<size_t>(lane)]) animation->play("open", false);
}

engine::Node* RoadController::getLane(int lane) const {
  return lane >= 0 && lane < PlayFieldGeometry::LANE_COUNT ? _lanes[static_cast<size_t>(lane)] : nullptr;
}

engine::Timeline* RoadController::getLaneAnimation(int lane) const {
  return lane >= 0 && lane < PlayFieldGeometry::LANE_COUNT ? _laneAnimations[static_cast<size_t>(lane)] : nullptr;
}
