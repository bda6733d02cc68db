// Layer.h: a design-sized node that screens derive from to take input.
#pragma once

#include "base/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine
