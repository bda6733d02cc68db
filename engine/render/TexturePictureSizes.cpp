// TexturePictureSizes.cpp: sizes of cached pictures.
#include "render/TexturePictureSizes.h"

namespace engine {

// Reads a picture's pixel size from its texture, loading it if needed; on failure size is left
// untouched.
bool TexturePictureSizes::measure(const std::string& picture, Size& size) {
  const Texture* texture = _textures.get(picture);
  if (!texture) return false;
  size = Size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  return true;
}

}  // namespace engine
