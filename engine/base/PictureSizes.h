// PictureSizes.h: how large a picture file is, so a sprite, image view or
// button given only a picture takes the picture's size. The renderer
// installs an implementation that reads the image; without one the size is
// unknown and nodes keep the size they were given (layouts give sizes).
#pragma once

#include <string>

#include "base/Size.h"

namespace engine {

class PictureSizes {
 public:
  virtual ~PictureSizes() = default;
  // The picture's size in design units; false when it cannot be read.
  virtual bool measure(const std::string& picture, Size& size) = 0;

  static PictureSizes* get();             // null when none is installed
  static void set(PictureSizes* sizes);   // not owned; null removes it. Main thread only.

  // A node of size 0 x 0 showing picture takes its size, when it can be measured.
  static Size fit(const std::string& picture, const Size& current);
};

}  // namespace engine
