// ImageView.h: a widget showing one picture (not touchable unless enabled).
#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {

class ImageView : public Widget {
 public:
  static ImageView* create(const std::string& picture = "");
  bool init() override;
  void loadTexture(const std::string& picture);  // "" shows nothing
  const std::string& getTexture() const { return getLook().picture; }
};

}  // namespace engine
