// Sprite.cpp: a picture look with a centred anchor.
#include "base/Sprite.h"

#include "base/PictureSizes.h"

namespace engine {

// Makes nodes that show one named picture and keeps their content size in step with it:
// PictureSizes::fit gives the size when the picture is set, and a texture rectangle set later
// overrides the sides it names.
Sprite* Sprite::create(const std::string& picture) {
  auto* sprite = new Sprite();
  return finishCreate(sprite, sprite->initWithPicture(picture));
}

bool Sprite::initWithPicture(const std::string& picture) {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setTexture(picture);
  return true;
}

void Sprite::setTexture(const std::string& picture) {
  Look look = getLook();
  look.kind = picture.empty() ? Look::Kind::None : Look::Kind::Picture;
  look.picture = picture;
  setLook(look);
  setContentSize(PictureSizes::fit(picture, getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
  _textureRect = rect;
  Size size = getContentSize();
  // A side of 0 keeps the present size: a 0 x 50 rectangle on a 100 x 80 sprite gives 100 x 50.
  if (rect.size.width > 0.0f) size.width = rect.size.width;
  if (rect.size.height > 0.0f) size.height = rect.size.height;
  setContentSize(size);
}

}  // namespace engine
