// KeyCode.h: the keys the game reacts to; the desktop input maps Escape to Back and
// "/" or Ctrl+F (while no text field has the keyboard) to Find.
#pragma once

namespace engine {

enum class KeyCode { Unknown, Back, Enter, Backspace, Left, Right, Up, Down, Find };

}  // namespace engine
