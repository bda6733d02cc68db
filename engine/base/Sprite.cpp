// Sprite.cpp: a picture look with a centred anchor.
#include "base/Sprite.h"

namespace engine {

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
}

}  // namespace engine
