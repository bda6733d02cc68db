// ControllerInput.h: game controllers and joysticks through SDL's joystick API, so
// any device plays, arcade 7-key controllers with many buttons included. Every joystick
// SDL reports is opened (those present at start and those plugged in later: SDL sends
// SDL_JOYDEVICEADDED for both, game controllers too) and closed when unplugged; its
// events become presses and releases of controls (LanePads.h).
//
// The axis rule: an axis counts as pressed to a side when it moves past kAxisPress
// (half its travel) that way from its centre, and as released when it comes back
// within kAxisRelease (a quarter); the gap keeps a noisy axis from chattering. A
// turntable that reports as an axis presses the side it is turned to for as long as
// it stays there. A hat's directions are four buttons (a diagonal holds two).
// Main thread only; SDL's joystick subsystem must be started to get these events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/LanePads.h"

namespace engine {

class ControllerInput {
 public:
  static constexpr int kAxisPress = 16384;
  static constexpr int kAxisRelease = 8192;

  struct change_t {
    pad_control_t control;
    bool down;
  };

  ControllerInput() = default;
  ~ControllerInput() { closeAll(); }
  ControllerInput(const ControllerInput&) = delete;
  ControllerInput& operator=(const ControllerInput&) = delete;

  // True for the joystick events (device, button, axis, hat); changes gets what the
  // event pressed or released. Unplugging a device releases everything it held.
  bool handleEvent(const SDL_Event& event, std::vector<change_t>& changes);
  void closeAll();
  size_t deviceCount() const { return _devices.size(); }

 private:
  struct device_t {
    SDL_Joystick* joystick = nullptr;
    std::string guid;
    std::vector<int> axisSides;  // -1, 0 or +1 per axis
    std::vector<uint8_t> hats;   // the SDL_HAT_* bits held per hat
    std::vector<bool> buttons;   // held per button
  };

  void open(int deviceIndex);
  void close(SDL_JoystickID id, std::vector<change_t>& changes);
  void axis(device_t& device, int index, int value, std::vector<change_t>& changes);
  void hat(device_t& device, int index, uint8_t bits, std::vector<change_t>& changes);
  void button(device_t& device, int index, bool down, std::vector<change_t>& changes);

  std::map<SDL_JoystickID, device_t> _devices;
};

}  // namespace engine
