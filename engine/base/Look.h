// Look.h: what the renderer draws for one node: nothing, a picture, or a
// drawn shape filled with a colour or a two-colour gradient. Text is drawn
// from ui::Text's own fields; the look only covers pictures and shapes.
#pragma once

#include <string>

#include "base/Color.h"

namespace engine {

struct Look {
  enum class Kind { None, Picture, Rectangle, RoundedRectangle, Circle, Ring, Heart, Star, Tick, Glow };
  enum class Gradient { None, Vertical, Horizontal };  // vertical: fill at the bottom, gradientTo at the top

  Kind kind = Kind::None;
  std::string picture;       // file name through the search paths (Kind::Picture)
  Color4B fill;              // shape colour, multiplied by the node's displayed colour and opacity
  Gradient gradient = Gradient::None;
  Color4B gradientTo;        // second colour of the gradient
  float cornerRadius = 0.0f; // rounded rectangle, design units
  float thickness = 0.0f;    // ring width inward from the outer edge; a heart's or star's outline (0: filled); a tick's stroke

  bool isDrawn() const { return kind != Kind::None; }
};

}  // namespace engine
