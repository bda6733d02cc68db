// PlayFieldNodes.cpp: depth-first walks over a loaded layout.
#include "scenes/game/PlayFieldNodes.h"

#include "base/Node.h"
#include "ui/Widget.h"

// Both helpers walk a layout depth first by calling themselves on each child, and a null node ends
// the walk without effect.
void PlayFieldNodes::setTouchdisabled(engine::Node* node) {
  if (!node) return;
  if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setTouchEnabled(false);
  for (engine::Node* child : node->getChildren()) setTouchdisabled(child);
}

void PlayFieldNodes::setSpriteRepeat(engine::Node* node, float height) {
  if (!node) return;
  for (engine::Node* child : node->getChildren()) {
    // The width stays as the layout drew it.
    child->setContentSize(engine::Size(child->getContentSize().width, height));
    setSpriteRepeat(child, height);
  }
}
