// ControllerInput.cpp: opening, closing and reading joysticks.
#include "desktop/ControllerInput.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"

namespace engine {

namespace {

// Turns joystick events into presses and releases, appended to the caller's list. Devices are kept
// by SDL instance id, each with the last known state of its controls; an event is compared with
// that state, so a repeated value reports nothing. Axis motion runs through two independent rules,
// axis() for position and turn() for movement. A turntable that stops sends no event, so idle()
// has to be called regularly to end its press. Unplugging reports what is still held as released
// before the device is forgotten.
constexpr uint8_t kHatBits[] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};

pad_control_t control(const std::string& guid, pad_control_t::Kind kind, int index, int direction = 0) {
  return pad_control_t{guid, kind, index, direction};
}

}  // namespace

bool ControllerInput::handleEvent(const SDL_Event& event, std::vector<change_t>& changes) {
  switch (event.type) {
    // SDL puts a device index in this field for an added device, but an instance id for a removed
    // one.
    case SDL_JOYDEVICEADDED: open(event.jdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: close(event.jdevice.which, changes); return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION: break;
    default: return false;
  }
  // Every kind of joystick event carries the device's instance id at the same place.
  auto it = _devices.find(event.jbutton.which);
  if (it == _devices.end()) return true;  // opened by someone else, or already gone
  device_t& device = it->second;
  if (event.type == SDL_JOYAXISMOTION) {
    axis(device, event.jaxis.axis, event.jaxis.value, changes);
    turn(device, event.jaxis.axis, event.jaxis.value, event.jaxis.timestamp, changes);
  }
  else if (event.type == SDL_JOYHATMOTION) hat(device, event.jhat.hat, event.jhat.value, changes);
  else button(device, event.jbutton.button, event.type == SDL_JOYBUTTONDOWN, changes);
  return true;
}

void ControllerInput::open(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A device already held is not opened again: SDL counts opens, and the single close later would
  // leave one over.
  if (id < 0 || _devices.count(id)) return;
  SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
  if (!joystick) {
    log("INPUT", "controller %d not opened: %s", deviceIndex, SDL_GetError());
    return;
  }
  device_t device;
  device.joystick = joystick;
  // 32 hex digits and the terminator.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  device.guid = guid;
  // SDL reports a failed count as a negative number, which would become a huge size without the
  // clamp.
  device.axisSides.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumAxes(joystick))), 0);
  device.turns.assign(device.axisSides.size(), {});
  device.hats.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumHats(joystick))), 0);
  device.buttons.assign(static_cast<size_t>(std::max(0, SDL_JoystickNumButtons(joystick))), false);
  // A control already held when the device comes counts only from its next change.
  for (size_t a = 0; a < device.axisSides.size(); ++a) {
    const int value = SDL_JoystickGetAxis(joystick, static_cast<int>(a));
    device.axisSides[a] = value > kAxisPress ? 1 : value < -kAxisPress ? -1 : 0;
    // The first turn is measured from where the axis rests: at 30000, a first event of 30100 is a
    // move of 100, not of 30100.
    device.turns[a].last = value;
  }
  log("INPUT", "controller \"%s\" (%s): %zu buttons, %zu axes, %zu hats", SDL_JoystickName(joystick), guid,
      device.buttons.size(), device.axisSides.size(), device.hats.size());
  _devices.emplace(id, std::move(device));
}

void ControllerInput::close(SDL_JoystickID id, std::vector<change_t>& changes) {
  auto it = _devices.find(id);
  if (it == _devices.end()) return;
  device_t& device = it->second;
  for (size_t a = 0; a < device.axisSides.size(); ++a) {
    // Centre value 0 is below the release threshold for either side, so a held side is released
    // and nothing is pressed.
    axis(device, static_cast<int>(a), 0, changes);
    // Released directly, since turn() would take a made-up value for movement.
    if (const int turning = device.turns[a].turning)
      changes.push_back({control(device.guid, pad_control_t::Kind::Turntable, static_cast<int>(a), turning), false});
  }
  for (size_t h = 0; h < device.hats.size(); ++h) hat(device, static_cast<int>(h), 0, changes);
  for (size_t b = 0; b < device.buttons.size(); ++b) button(device, static_cast<int>(b), false, changes);
  log("INPUT", "controller %s unplugged", device.guid.c_str());
  // The releases above need the device's guid, and device refers into the map entry, so closing
  // and erasing come last.
  SDL_JoystickClose(device.joystick);
  _devices.erase(it);
}

void ControllerInput::closeAll() {
  // Reports no releases, unlike close().
  for (auto& [id, device] : _devices) SDL_JoystickClose(device.joystick);
  _devices.clear();
}

void ControllerInput::axis(device_t& device, int index, int value, std::vector<change_t>& changes) {
  if (index < 0 || static_cast<size_t>(index) >= device.axisSides.size()) return;
  int& side = device.axisSides[static_cast<size_t>(index)];
  int now = side;
  // Multiplying by the side makes one test serve both directions. Held at +1, a value of 10000
  // stays pressed and 8000 releases; a jump to -20000 gives a negative product, so it releases and
  // then presses -1 below.
  if (side != 0 && value * side < kAxisRelease) now = 0;  // back towards the centre (or past it)
  if (now == 0 && value > kAxisPress) now = 1;
  if (now == 0 && value < -kAxisPress) now = -1;
  if (now == side) return;
  // The old side is released before the new one is pressed, so a swing across the centre never
  // reports both sides as held.
  if (side != 0) changes.push_back({control(device.guid, pad_control_t::Kind::Axis, index, side), false});
  if (now != 0) changes.push_back({control(device.guid, pad_control_t::Kind::Axis, index, now), true});
  side = now;
}

void ControllerInput::turn(device_t& device, int index, int value, uint32_t atMs, std::vector<change_t>& changes) {
  if (index < 0 || static_cast<size_t>(index) >= device.turns.size()) return;
  device_t::turn_t& t = device.turns[static_cast<size_t>(index)];
  int delta = value - t.last;
  t.last = value;
  // The shorter way round: a turntable's angle wraps from one end of the axis to the other.
  if (delta > 32767) delta -= 65536;
  if (delta < -32768) delta += 65536;
  if (delta == 0) return;
  const int direction = delta > 0 ? 1 : -1;
  // Moving on in the held direction reports nothing and just puts off the release by idle().
  if (direction == t.turning) {
    t.movedMs = atMs;
    return;
  }
  if (t.travel * direction < 0) t.travel = t.largestStep = 0;  // it changed its mind
  t.travel += delta;
  t.largestStep = std::max(t.largestStep, std::abs(delta));
  // From rest, three moves of 200 add up to 200, 400 and 600; the third passes 512 and presses.
  // Their largest step of 200 is under kTurnSmoothStep, so the press is marked smooth.
  if (std::abs(t.travel) < kTurnStart) return;
  if (t.turning != 0) changes.push_back({control(device.guid, pad_control_t::Kind::Turntable, index, t.turning), false});
  changes.push_back({control(device.guid, pad_control_t::Kind::Turntable, index, direction), true,
                     t.largestStep < kTurnSmoothStep});
  t.turning = direction;
  t.movedMs = atMs;
  // A later reversal must gather its own full kTurnStart.
  t.travel = t.largestStep = 0;
}

void ControllerInput::idle(uint32_t nowMs, std::vector<change_t>& changes) {
  for (auto& [id, device] : _devices) {
    for (size_t a = 0; a < device.turns.size(); ++a) {
      device_t::turn_t& t = device.turns[a];
      // Unsigned subtraction stays right when the millisecond clock wraps. nowMs must not be
      // earlier than the timestamps already handled, or the difference becomes huge and the turn
      // ends at once.
      if (t.turning == 0 || nowMs - t.movedMs < kTurnStopMs) continue;
      changes.push_back({control(device.guid, pad_control_t::Kind::Turntable, static_cast<int>(a), t.turning), false});
      t.turning = 0;
      // The last value is kept, so the next event is still measured from the true angle.
      t.travel = t.largestStep = 0;
    }
  }
}

void ControllerInput::hat(device_t& device, int index, uint8_t bits, std::vector<change_t>& changes) {
  if (index < 0 || static_cast<size_t>(index) >= device.hats.size()) return;
  uint8_t& held = device.hats[static_cast<size_t>(index)];
  for (uint8_t bit : kHatBits) {
    // Directions that did not change are skipped: going from up to up-right reports just a press
    // of right.
    if ((held & bit) == (bits & bit)) continue;
    changes.push_back({control(device.guid, pad_control_t::Kind::Hat, index, bit), (bits & bit) != 0});
  }
  held = bits;
}

void ControllerInput::button(device_t& device, int index, bool down, std::vector<change_t>& changes) {
  if (index < 0 || static_cast<size_t>(index) >= device.buttons.size()) return;
  // This also lets close() pass false for every button and get releases for the held ones alone.
  if (device.buttons[static_cast<size_t>(index)] == down) return;
  device.buttons[static_cast<size_t>(index)] = down;
  changes.push_back({control(device.guid, pad_control_t::Kind::Button, index), down});
}

}  // namespace engine
