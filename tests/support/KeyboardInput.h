// KeyboardInput.h: keys and typing as a player makes them: SDL key and text events
// through a desktop input connected to the engine's touch dispatcher, so Escape,
// Enter, paste and typed text reach the screens by the game's own path. Main thread.
#pragma once

#include <SDL.h>

#include <string>

#include "desktop/DesktopInput.h"

namespace testing_support {

class KeyboardInput {
 public:
  KeyboardInput();   // connects to the dispatcher standing now
  ~KeyboardInput();  // and lets go of its text-input hook
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  void press(SDL_Keycode key, Uint16 mod = KMOD_NONE);  // down, then up
  void type(const std::string& utf8);                    // one text-input event

  engine::DesktopInput& input() { return _input; }

 private:
  engine::DesktopInput _input;
};

}  // namespace testing_support
