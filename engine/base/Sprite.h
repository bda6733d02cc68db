// Sprite.h: a node that draws one picture at its content size.
#pragma once

#include <string>

#include "base/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  // The picture is named, not loaded: the renderer resolves it through the
  // search paths, so headless runs need no image files. A node of size 0 x 0
  // is drawn at the picture's own size.
  static Sprite* create(const std::string& picture = "");
  bool initWithPicture(const std::string& picture);
  void setTexture(const std::string& picture);
  const std::string& getTexture() const { return getLook().picture; }

  // The part of the picture drawn, in picture pixels; a width or height of 0
  // means the picture's whole width or height. A rectangle larger than the
  // picture repeats it (long-note bodies, roads). Sets the content size to the
  // rectangle's non-zero sides.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return _textureRect; }

 private:
  Rect _textureRect;
};

}  // namespace engine
