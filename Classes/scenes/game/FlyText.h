// FlyText.h: the judgement word of one lane ("perfect", "great", "good", "miss").
#pragma once

#include <map>
#include <string>

#include "base/Node.h"
#include "scenes/game/Judge.h"

namespace engine {
class Timeline;
}

class FlyText : public engine::Node {
 public:
  static FlyText* create();
  bool init() override;

  void play(JUDGE grade);  // hides the previous word; JUDGE_NONE shows none

  engine::Node* getPicture(const std::string& name) const;
  engine::Timeline* getAnimation(const std::string& name) const;

 private:
  FlyText() = default;

  std::map<std::string, engine::Node*> _pictures;
  std::map<std::string, engine::Timeline*> _animations;
};
