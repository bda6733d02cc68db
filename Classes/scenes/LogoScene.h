// LogoScene.h: the first screen: the maker's logo animation on white, once, then the title screen.
#pragma once

#include "base/Layer.h"

namespace engine {
class Scene;
}

class LogoScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static LogoScene* create();
  bool init() override;

  static constexpr const char* LAYOUT = "res/logo/logo.csb";
};
