// DigitNumber.h: shows a number with the digit-slot pictures of a layout.
#pragma once

namespace engine {
class Node;
}

// Slots "num00000001" (ones) .. "num10000000" (ten millions), each holding the
// pictures "num0" .. "num9". Leading zeros are hidden; 0 shows one "0"; a
// negative value hides every slot.
class DigitNumber {
 public:
  static constexpr int SLOT_COUNT = 8;

  // With centre on, the shown slots are spaced by spacing and centred on x = 0,
  // the ones rightmost.
  static void setNumber(engine::Node* node, int value, bool centre, float spacing);
};
