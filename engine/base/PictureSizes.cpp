// PictureSizes.cpp: the installed measurer and the fitting rule.
#include "base/PictureSizes.h"

namespace engine {

namespace {
PictureSizes* gInstalled = nullptr;
}  // namespace

PictureSizes* PictureSizes::get() { return gInstalled; }

void PictureSizes::set(PictureSizes* sizes) { gInstalled = sizes; }

Size PictureSizes::fit(const std::string& picture, const Size& current) {
  Size measured;
  if (picture.empty() || !(current == Size::ZERO) || !gInstalled) return current;
  return gInstalled->measure(picture, measured) ? measured : current;
}

}  // namespace engine
