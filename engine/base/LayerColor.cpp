// LayerColor.cpp: the colour goes into the look (rgb) and the opacity (alpha).
#include "base/LayerColor.h"

#include "base/Director.h"

namespace engine {

// Builds a node that draws a plain rectangle, splitting the given colour between the node's colour
// and its opacity.
LayerColor* LayerColor::create(const Color4B& color) {
  Size size = Director::getInstance()->getWinSize();
  return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  setContentSize(Size(width, height));
  Look look;
  look.kind = Look::Kind::Rectangle;
  // The fill is multiplied by the node's displayed colour and opacity, so white leaves the tint
  // set below unchanged; another fill would tint it twice.
  look.fill = Color4B::WHITE;
  setLook(look);
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  return true;
}

}  // namespace engine
