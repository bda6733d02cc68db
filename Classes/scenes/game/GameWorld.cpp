// GameWorld.cpp: builds the road container and the effect layer at the judge line.
#include "scenes/game/GameWorld.h"

#include "base/Director.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/FlyText.h"
#include "scenes/game/JudgeEffect.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"

namespace {

using Geometry = PlayFieldGeometry;

float judgeLinePos() {
  PlayFieldHost* host = PlayFieldHost::getCurrent();
  return host ? host->getJudgeLinePos() : SequenceObject::JUDGE_LINE_POS;
}

}  // namespace

GameWorld* GameWorld::create() {
  auto* world = new GameWorld();
  return engine::finishCreate(world, world->init());
}

bool GameWorld::init() {
  if (!Node::init()) return false;
  _degree = 0.0f;
  _roadNode = engine::Node::create();
  _roadNode->setContentSize(engine::Size(Geometry::ROAD_WIDTH, Geometry::ROAD_HEIGHT));
  _roadNode->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  _roadNode->setPosition(Geometry::ROAD_SCREEN_X, 0.0f);
  _roadNode->setScale(Geometry::ROAD_SCALE);
  addChild(_roadNode, 0);
  _size = engine::Size(Geometry::ROAD_WIDTH, Geometry::ROAD_HEIGHT);

  _effects = EffectController::create();
  if (!_effects) return false;
  _effects->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  _effects->setPosition(Geometry::ROAD_CENTRE_X, judgeLinePos());
  _roadNode->addChild(_effects, ORDER_EFFECTS);
  return true;
}

void GameWorld::setDegree(float degree) {
  _degree = degree;
  _effects->setRotation3D(engine::Vec3(-degree, 0.0f, 0.0f));
  _roadNode->setRotation3D(engine::Vec3(degree, 0.0f, 0.0f));
  fitLanes();
}

void GameWorld::setLaneScale(float laneScale) {
  _laneScale = laneScale;
  fitLanes();
}

// The play camera faces the screen from the director's eye distance at the middle of the design area.
engine::Vec2 GameWorld::getJudgeLineOnScreen() const {
  const engine::Director* director = engine::Director::getInstance();
  const float eye = director->getZEye();
  const engine::Size size = director->getWinSize();
  const engine::Vec3 p = _roadNode->getNodeToWorldTransform().transformPoint(
      engine::Vec3(Geometry::ROAD_CENTRE_X, judgeLinePos(), 0.0f));
  const float scale = eye / (eye - p.z);
  return {size.width / 2 + (p.x - size.width / 2) * scale, size.height / 2 + (p.y - size.height / 2) * scale};
}

// The play camera faces the screen from the director's eye distance, so a point at depth z is
// drawn eye / (eye - z) of its size about the screen's centre. The judge's table gives one
// spread per tilt whatever the judge line's height, so the road's width follows the depth
// of its judge line. Scaling across commutes with the tilt about x.
void GameWorld::fitLanes() {
  float scaleX = Geometry::ROAD_SCALE;
  if (_laneScale > 0.0f) {
    const float eye = engine::Director::getInstance()->getZEye();
    const engine::Vec3 judgeLine = _roadNode->getNodeToWorldTransform().transformPoint(
        engine::Vec3(Geometry::ROAD_CENTRE_X, judgeLinePos(), 0.0f));
    scaleX = _laneScale * (eye - judgeLine.z) / eye;
  }
  _roadNode->setScaleX(scaleX);
  // The hits face the viewer: they keep their own proportions, not the road's.
  for (int lane = 0; lane < Geometry::LANE_COUNT; ++lane) {
    if (JudgeEffect* effect = _effects->getJudgeEffect(lane)) effect->setScaleX(Geometry::ROAD_SCALE / scaleX);
    if (FlyText* text = _effects->getFlyText(lane)) text->setScaleX(Geometry::ROAD_SCALE / scaleX);
  }
}
