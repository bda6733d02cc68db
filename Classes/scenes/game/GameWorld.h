// GameWorld.h: the tilted road world; the lanes, scrolling objects and hit effects lie on its road container.
#pragma once

#include "base/Node.h"
#include "base/Size.h"

class EffectController;

class GameWorld : public engine::Node {
 public:
  // Road size: PlayFieldGeometry::ROAD_WIDTH x ROAD_HEIGHT. Depth order inside the road container.
  static constexpr int ORDER_ROAD = 0;
  static constexpr int ORDER_OBJECTS = 1;
  static constexpr int ORDER_EFFECTS = 30;

  static GameWorld* create();
  bool init() override;

  // Tilts the road about x by degree; the effects are turned back so they face the viewer.
  void setDegree(float degree);
  float getDegree() const { return _degree; }
  // The judge's lane spread at the judge line for this tilt (Judge::degreeRateOf). The road is
  // then scaled across so that, seen through the play camera, its lanes at the judge line lie
  // where the judge tests touches; 0 (the default) leaves it at its own width. Either order
  // with setDegree.
  void setLaneScale(float laneScale);
  void display() {}  // called every frame by the play scene; the scene graph draws everything
  // Where the middle of the judge line appears on screen through the play camera, design units.
  engine::Vec2 getJudgeLineOnScreen() const;

  engine::Node* getRoadNode() const { return _roadNode; }
  EffectController* getEffectController() const { return _effects; }
  const engine::Size& getSize() const { return _size; }

 private:
  GameWorld() = default;
  void fitLanes();

  engine::Node* _roadNode = nullptr;
  engine::Size _size;
  float _degree = 0.0f;
  float _laneScale = 0.0f;
  EffectController* _effects = nullptr;
};
