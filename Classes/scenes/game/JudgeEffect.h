// JudgeEffect.h: the hit effect of one lane: a burst per grade and the looping hold glow of a long note.
#pragma once

#include <map>
#include <string>

#include "base/Node.h"
#include "scenes/game/Judge.h"

namespace engine {
class Timeline;
}

class JudgeEffect : public engine::Node {
 public:
  static JudgeEffect* create();
  bool init() override;

  // Cuts the lane's previous effect short; a long head that is not missed also
  // shows "hold", looping until the next play of this lane.
  void play(JUDGE grade, bool longHead);

  engine::Node* getPicture(const std::string& name) const;
  engine::Timeline* getAnimation(const std::string& name) const;

 private:
  JudgeEffect() = default;

  std::map<std::string, engine::Node*> _pictures;
  std::map<std::string, engine::Timeline*> _animations;
};
