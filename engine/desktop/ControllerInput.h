// ControllerInput.h: game controllers and joysticks through SDL's joystick API, so
// any device plays, arcade 7-key controllers with many buttons included. Every joystick
// SDL reports is opened (those present at start and those plugged in later: SDL sends
// SDL_JOYDEVICEADDED for both, game controllers too) and closed when unplugged; its
// events become presses and releases of controls (LanePads.h).
//
// The axis rule: an axis counts as pressed to a side when it moves past kAxisPress
// (half its travel) that way from its centre, and as released when it comes back
// within kAxisRelease (a quarter); the gap keeps a noisy axis from chattering. A
// turntable that holds its axis off the centre while turned (a "digital" one) plays
// by this rule too.
// The turntable rule, for a turntable whose axis gives its angle (wrapping round at
// the ends): the axis counts as pressed in the direction it turns once it has moved
// kTurnStart that way, and as released when it has not moved that way for kTurnStopMs,
// or when it has turned back by kTurnStart (which presses the other direction). Every axis is
// read by both rules; a lane answers to the one it is bound with.
// A hat's directions are four buttons (a diagonal holds two).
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
  static constexpr int kTurnStart = 512;     // about two steps of a 256-step turntable
  static constexpr uint32_t kTurnStopMs = 100;
  // A turn whose moves are all smaller than this is a turntable's; a binding capture
  // takes a larger jump (a stick, a digital axis) by the axis rule instead.
  static constexpr int kTurnSmoothStep = 2048;

  struct change_t {
    pad_control_t control;
    bool down;
    bool smooth = true;  // a turntable press that came in small moves only
  };

  ControllerInput() = default;
  ~ControllerInput() { closeAll(); }
  ControllerInput(const ControllerInput&) = delete;
  ControllerInput& operator=(const ControllerInput&) = delete;

  // True for the joystick events (device, button, axis, hat); changes gets what the
  // event pressed or released. Unplugging a device releases everything it held.
  bool handleEvent(const SDL_Event& event, std::vector<change_t>& changes);
  // Turns that stopped: releases of the turntable directions not moved for kTurnStopMs.
  // nowMs on SDL's clock (SDL_GetTicks), as the events' timestamps.
  void idle(uint32_t nowMs, std::vector<change_t>& changes);
  void closeAll();
  size_t deviceCount() const { return _devices.size(); }

 private:
  struct device_t {
    SDL_Joystick* joystick = nullptr;
    std::string guid;
    std::vector<int> axisSides;  // -1, 0 or +1 per axis
    struct turn_t {
      int last = 0;            // the axis value before this event
      int turning = 0;         // the direction held: -1, 0 or +1
      int travel = 0;          // moved the other way (or from rest) since, towards kTurnStart
      int largestStep = 0;     // of the moves that make up that travel
      uint32_t movedMs = 0;    // when the held direction last moved
    };
    std::vector<turn_t> turns;  // per axis
    std::vector<uint8_t> hats;   // the SDL_HAT_* bits held per hat
    std::vector<bool> buttons;   // held per button
  };

  void open(int deviceIndex);
  void close(SDL_JoystickID id, std::vector<change_t>& changes);
  void axis(device_t& device, int index, int value, std::vector<change_t>& changes);
  void turn(device_t& device, int index, int value, uint32_t atMs, std::vector<change_t>& changes);
  void hat(device_t& device, int index, uint8_t bits, std::vector<change_t>& changes);
  void button(device_t& device, int index, bool down, std::vector<change_t>& changes);

  std::map<SDL_JoystickID, device_t> _devices;
};

}  // namespace engine
