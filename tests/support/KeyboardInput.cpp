// KeyboardInput.cpp: SDL events made by hand and handed to the desktop input.
#include "support/KeyboardInput.h"

#include "input/TouchDispatcher.h"

namespace testing_support {

// Feeds hand-made SDL events straight to a desktop input, without SDL's event queue, so their
// effects happen before press or type returns. The dispatcher must exist before construction.
KeyboardInput::KeyboardInput() { _input.connect(*engine::TouchDispatcher::getInstance(), nullptr); }

KeyboardInput::~KeyboardInput() {
  // The dispatcher can outlive this object, so its hook is cleared; it may also be gone already.
  if (engine::TouchDispatcher* dispatcher = engine::TouchDispatcher::getInstance()) dispatcher->setTextInputHook(nullptr);
}

void KeyboardInput::press(SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    _input.handleEvent(event);
  }
}

void KeyboardInput::type(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Text longer than the event's fixed array is cut off, with the terminator kept.
  SDL_strlcpy(event.text.text, utf8.c_str(), sizeof(event.text.text));
  _input.handleEvent(event);
}

}  // namespace testing_support
