// LayerColor.h: a layer filled with one colour (a rectangle look).
#pragma once

#include "base/Layer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);                      // design-sized
  static LayerColor* create(const Color4B& color, float width, float height);
  bool initWithColor(const Color4B& color, float width, float height);
};

}  // namespace engine
