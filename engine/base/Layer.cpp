// Layer.cpp: a node the size of the design resolution.
#include "base/Layer.h"

#include "base/Director.h"

namespace engine {

Layer* Layer::create() {
  auto* layer = new Layer();
  return finishCreate(layer, layer->init());
}

bool Layer::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
