// KeyboardListener.h: key presses and releases (Back is the back or pause action).
#pragma once

#include <functional>

#include "input/EventListener.h"
#include "input/KeyCode.h"

namespace engine {

class KeyboardListener : public EventListener {
 public:
  static KeyboardListener* create();

  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
  // Keys this listener hears go to no listener below it (a modal dialog over its screen).
  bool swallowKeys = false;

 private:
  KeyboardListener() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
