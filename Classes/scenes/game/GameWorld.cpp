// GameWorld.cpp: builds the road container and the effect layer at the judge line.
#include "scenes/game/GameWorld.h"

#include "scenes/game/EffectController.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"

namespace {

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
  _roadNode->setContentSize(engine::Size(960.0f, SequenceObject::ROAD_HEIGHT));
  _roadNode->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  _roadNode->setPosition(480.0f, 0.0f);
  _roadNode->setScale(960.0f / SequenceObject::ROAD_WIDTH);
  addChild(_roadNode, 0);
  _size = engine::Size(SequenceObject::ROAD_WIDTH, SequenceObject::ROAD_HEIGHT);

  _effects = EffectController::create();
  if (!_effects) return false;
  _effects->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  _effects->setPosition(480.0f, judgeLinePos());
  _roadNode->addChild(_effects, ORDER_EFFECTS);
  return true;
}

void GameWorld::setDegree(float degree) {
  _degree = degree;
  _effects->setRotation3D(engine::Vec3(-degree, 0.0f, 0.0f));
  _roadNode->setRotation3D(engine::Vec3(degree, 0.0f, 0.0f));
}
