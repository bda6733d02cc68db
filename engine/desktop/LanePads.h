// LanePads.h: game-controller controls bound to the seven lanes, left to right. A
// control is a button, one side of an axis or one direction of a hat, on every device
// of one joystick GUID (the same model of controller plays the same in any port).
// Written "GUID:b3" (button 3), "GUID:a0+" / "GUID:a0-" (axis 0 past its threshold to
// that side, see ControllerInput), "GUID:t0+" / "GUID:t0-" (axis 0 turning that way, a
// turntable), "GUID:h0u" (hat 0 up; also r, d, l); a list holds
// seven of them, comma-separated, with an empty entry for a lane without one.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "desktop/LaneKeys.h"

namespace engine {

struct pad_control_t {
  enum class Kind { None, Button, Axis, Hat, Turntable };
  std::string guid;  // SDL's 32 hex digits
  Kind kind = Kind::None;
  int index = 0;      // button, axis or hat number on the device
  int direction = 0;  // axis and turntable: +1 or -1; hat: SDL_HAT_UP, _RIGHT, _DOWN or _LEFT

  bool isSet() const { return kind != Kind::None; }
  bool operator==(const pad_control_t& o) const {
    return kind == o.kind && index == o.index && direction == o.direction && guid == o.guid;
  }
};

class LanePads {
 public:
  using Bindings = std::array<pad_control_t, LaneKeys::kLaneCount>;

  static std::optional<pad_control_t> parseControl(const std::string& text);
  static std::string formatControl(const pad_control_t& control);  // "" for none
  // A lane whose entry is missing or not a control has none.
  static Bindings parse(const std::string& list);
  static std::string format(const Bindings& bindings);
};

}  // namespace engine
