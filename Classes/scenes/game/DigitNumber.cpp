// DigitNumber.cpp: slot visibility, the one digit picture per slot, and centring.
#include "scenes/game/DigitNumber.h"

#include <string>
#include <vector>

#include "base/Node.h"

namespace {

// Shows a number by switching the visibility of pictures already in the layout. setNumber hides
// the slots it finds, then reveals those the value needs, and showDigit leaves one digit visible
// in each. The names run from the ones upwards, so an index is also the power of ten.
const char* const SLOT_NAMES[DigitNumber::SLOT_COUNT] = {"num00000001", "num00000010", "num00000100",
                                                         "num00001000", "num00010000", "num00100000",
                                                         "num01000000", "num10000000"};

void showDigit(engine::Node* slot, int digit) {
  for (int d = 0; d < 10; ++d) {
    if (engine::Node* picture = slot->getChildByName("num" + std::to_string(d))) picture->setVisible(d == digit);
  }
}

}  // namespace

void DigitNumber::setNumber(engine::Node* node, int value, bool centre, float spacing) {
  if (!node) return;
  std::vector<std::pair<engine::Node*, int>> slots;  // slot and its place (0 = ones)
  for (int j = 0; j < SLOT_COUNT; ++j) {
    if (engine::Node* slot = node->getChildByName(SLOT_NAMES[j])) {
      slot->setVisible(false);
      slots.emplace_back(slot, j);
    }
  }
  if (value < 0) return;
  std::vector<engine::Node*> shown;
  long long place = 1;
  int placeIndex = 0;
  for (auto [slot, j] : slots) {
    // Catches up over slots the layout lacks, so a missing tens slot does not shift the hundreds
    // digit.
    for (; placeIndex < j; ++placeIndex) place *= 10;
    // 305 shows 5, 0 and 3 and hides the thousands; the extra test keeps the ones slot for 0.
    if (value < place && !(value == 0 && j == 0)) continue;
    slot->setVisible(true);
    showDigit(slot, static_cast<int>((value / place) % 10));
    shown.push_back(slot);
  }
  if (!centre || shown.empty()) return;
  const int b = static_cast<int>(shown.size()) - 1;
  for (int i = 0; i <= b; ++i) {
    const int n = b - i;  // ones first, so the ones end up rightmost
    // Three slots with spacing 40 land at 40, 0 and -40, ones first.
    shown[static_cast<size_t>(i)]->setPositionX(spacing * static_cast<float>(n) - spacing * static_cast<float>(b) / 2.0f);
  }
}
