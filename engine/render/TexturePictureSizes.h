// TexturePictureSizes.h: picture sizes read from the renderer's picture cache
// (a picture measured is loaded once and then drawn from the cache). One design
// unit per picture pixel. Main thread only.
#pragma once

#include "base/PictureSizes.h"
#include "render/TextureCache.h"

namespace engine {

class TexturePictureSizes : public PictureSizes {
 public:
  explicit TexturePictureSizes(TextureCache& textures) : _textures(textures) {}
  bool measure(const std::string& picture, Size& size) override;

 private:
  TextureCache& _textures;
};

}  // namespace engine
