// EffectController.h: the per-lane hit effects and judgement words at the judge line.
#pragma once

#include <array>

#include "base/Node.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldGeometry.h"

class FlyText;
class JudgeEffect;

class EffectController : public engine::Node {
 public:
  static EffectController* create();
  bool init() override;

  // After every verdict: lane is the event's key as the judge has it, so keys
  // outside 0..6 show nothing.
  void playEffect(int lane, JUDGE grade, bool longHead);

  JudgeEffect* getJudgeEffect(int lane) const;
  FlyText* getFlyText(int lane) const;

 private:
  EffectController() = default;

  std::array<JudgeEffect*, PlayFieldGeometry::LANE_COUNT> _effects{};
  std::array<FlyText*, PlayFieldGeometry::LANE_COUNT> _texts{};
  bool _effectVisible = false;
  bool _judgeVisible = false;
};
