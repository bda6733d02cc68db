// KeyCode.h: the keys the game reacts to; the desktop input maps Escape to Back.
#pragma once

namespace engine {

enum class KeyCode { Unknown, Back, Enter, Backspace, Left, Right, Up, Down };

}  // namespace engine
