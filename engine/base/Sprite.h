// Sprite.h: a node that draws one picture at its content size.
#pragma once

#include <string>

#include "base/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  // The picture is named, not loaded: the renderer resolves it through the
  // search paths, so headless runs need no image files. Size 0 x 0 means the
  // renderer sizes the node from the picture when it first draws it.
  static Sprite* create(const std::string& picture = "");
  bool initWithPicture(const std::string& picture);
  void setTexture(const std::string& picture);
  const std::string& getTexture() const { return getLook().picture; }
};

}  // namespace engine
