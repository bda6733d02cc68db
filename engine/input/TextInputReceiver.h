// TextInputReceiver.h: whoever takes typed text (a focused text field).
#pragma once

#include <string>

namespace engine {

class TextInputReceiver {
 public:
  virtual ~TextInputReceiver() = default;
  virtual void insertText(const std::string& utf8) = 0;  // one SDL text-input event
  virtual void deleteBackward() = 0;                     // Backspace
};

}  // namespace engine
