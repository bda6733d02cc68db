// RoadController.h: the road picture and one lane flash per lane, lit where a touch lands.
#pragma once

#include <array>

#include "base/Node.h"
#include "scenes/game/PlayFieldGeometry.h"

namespace engine {
class Timeline;
}

class RoadController : public engine::Node {
 public:
  static RoadController* create();
  bool init() override;

  // The judge calls it for every new touch with the lane under it; lanes outside 0..6 do nothing.
  void openLane(int lane);

  engine::Node* getRoad() const { return _road; }
  engine::Node* getLane(int lane) const;
  engine::Timeline* getLaneAnimation(int lane) const;

 private:
  RoadController() = default;
  void addLanes(float judgeLinePos);
  void registerComboEvent();

  engine::Node* _road = nullptr;
  std::array<engine::Node*, PlayFieldGeometry::LANE_COUNT> _lanes{};
  std::array<engine::Timeline*, PlayFieldGeometry::LANE_COUNT> _laneAnimations{};
  bool _laneEffectVisible = false;
};
