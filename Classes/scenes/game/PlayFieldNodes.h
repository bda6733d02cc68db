// PlayFieldNodes.h: subtree helpers for the play-field layouts (touch off, stretch along the road).
#pragma once

namespace engine {
class Node;
}

class PlayFieldNodes {
 public:
  // Switches touch off on every widget in the subtree, so pictures never swallow touches.
  static void setTouchdisabled(engine::Node* node);
  // Every descendant of node (not node itself) takes height as its content height:
  // the road runs the whole road length whatever the layout was drawn at.
  static void setSpriteRepeat(engine::Node* node, float height);
};
