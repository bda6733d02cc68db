// LoadingBar.h: a bar whose look is drawn filled to a percentage, from the
// left (or the right) of its content rectangle.
#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {

class LoadingBar : public Widget {
 public:
  enum class Direction { LEFT, RIGHT };  // the side the fill grows from

  static LoadingBar* create(const std::string& picture = "", float percent = 0.0f);
  bool init() override;
  void loadTexture(const std::string& picture);
  void setPercent(float percent);  // clamped to 0..100
  float getPercent() const { return _percent; }
  void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }

 private:
  float _percent = 0.0f;
  Direction _direction = Direction::LEFT;
};

}  // namespace engine
