// BmsBranchSelector.cpp: a stack of #RANDOM and #IF frames.
#include "library/BmsBranchSelector.h"

#include <charconv>

namespace library {

namespace {

// The whole text must be the number. For "3x" this returns false but has already stored 3; for an
// empty text the value is left as it was.
bool parseInt(std::string_view text, int* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Searches from the innermost block outwards, passing over the #IF frames in between.
int BmsBranchSelector::currentValue() {
  for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
    if (it->isRandom) return it->value;
  }
  ++_malformed;  // #IF outside any #RANDOM: read as if one had given 1
  return 1;
}

// A true condition inside a skipped block still counts as taken, but active stays false because
// the outer block is not active.
void BmsBranchSelector::openIf(bool condition) {
  const bool outer = isActive();
  _frames.push_back({false, 0, outer, outer && condition, condition});
}

// The top frame must be an #IF frame, which feed() checks before calling. Once set, taken stays
// set.
void BmsBranchSelector::setBranch(bool condition) {
  frame_t& top = _frames.back();
  top.active = top.outerActive && condition;
  top.taken = top.taken || condition;
}

bool BmsBranchSelector::feed(std::string_view command, std::string_view argument) {
  const bool isRandom = command == "RANDOM";
  if (isRandom || command == "SETRANDOM") {
    int n = 0;
    if (!parseInt(argument, &n)) ++_malformed;
    // A #RANDOM below 1, or one with no number, gives 0, which #IF 1 does not match.
    const int value = isRandom ? (n >= 1 ? 1 : 0) : n;
    if (!_frames.empty() && _frames.back().isRandom) {
      _frames.back().value = value;
    } else {
      const bool outer = isActive();
      _frames.push_back({true, value, outer, outer, false});
    }
    return true;
  }
  const bool isIf = command == "IF";
  const bool isElseIf = command == "ELSEIF";
  if (isIf || isElseIf) {
    int k = 0;
    const bool readable = parseInt(argument, &k);
    if (!readable) ++_malformed;
    const bool topIsIf = !_frames.empty() && !_frames.back().isRandom;
    if (isIf || !topIsIf) {
      if (isElseIf) ++_malformed;  // no #IF to continue: opened as one
      // Looked up even when k is unreadable, so an #IF outside a random block is counted either
      // way.
      const int value = currentValue();
      openIf(readable && k == value);
    } else {
      const frame_t& top = _frames.back();
      // After a taken branch the later ones stay closed, even when they name the same number.
      setBranch(!top.taken && readable && k == currentValue());
    }
    return true;
  }
  if (command == "ELSE") {
    if (_frames.empty() || _frames.back().isRandom) {
      ++_malformed;
      // Opens a closed frame, so the lines up to the next #ENDIF are skipped and that #ENDIF has
      // something to close.
      openIf(false);
    } else {
      setBranch(!_frames.back().taken);
    }
    return true;
  }
  if (command == "ENDIF") {
    if (_frames.empty() || _frames.back().isRandom) {
      ++_malformed;
    } else {
      _frames.pop_back();
    }
    return true;
  }
  if (command == "ENDRANDOM") {
    // Closes the innermost random block and any #IF left open inside it.
    while (!_frames.empty() && !_frames.back().isRandom) _frames.pop_back();
    // With no random frame to be found, the loop has emptied the stack, so open #IF frames are
    // gone too and lines count again.
    if (_frames.empty()) {
      ++_malformed;
    } else {
      _frames.pop_back();
    }
    return true;
  }
  return false;
}

}  // namespace library
