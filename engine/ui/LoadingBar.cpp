// LoadingBar.cpp: percentage and look.
#include "ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "base/PictureSizes.h"

namespace engine {

// Holds the percentage, direction and picture look from which the bar's fill is drawn elsewhere.
LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
  auto* bar = new LoadingBar();
  if (!bar->init()) return finishCreate(bar, false);
  bar->loadTexture(picture);
  bar->setPercent(percent);
  return finishCreate(bar, true);
}

bool LoadingBar::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

void LoadingBar::loadTexture(const std::string& picture) {
  Look look = getLook();
  look.kind = picture.empty() ? Look::Kind::None : Look::Kind::Picture;
  look.picture = picture;
  setLook(look);
  setContentSize(PictureSizes::fit(picture, getContentSize()));
}

void LoadingBar::setPercent(float percent) {
  // NaN is caught first because std::clamp() would return it unchanged, its comparisons being
  // false. So -5 becomes 0, 130 becomes 100 and NaN becomes 0.
  _percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

}  // namespace engine
