// ImageView.cpp: a picture look on a widget.
#include "ui/ImageView.h"

#include "base/PictureSizes.h"

namespace engine {

// Shows a picture as the widget's own look and fits the widget's size to it.
ImageView* ImageView::create(const std::string& picture) {
  auto* view = new ImageView();
  if (!view->init()) return finishCreate(view, false);
  view->loadTexture(picture);
  return finishCreate(view, true);
}

bool ImageView::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

void ImageView::loadTexture(const std::string& picture) {
  // Starting from the current look keeps its other fields when the picture changes.
  Look look = getLook();
  look.kind = picture.empty() ? Look::Kind::None : Look::Kind::Picture;
  look.picture = picture;
  setLook(look);
  setContentSize(PictureSizes::fit(picture, getContentSize()));
}

}  // namespace engine
