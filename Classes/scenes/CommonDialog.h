// CommonDialog.h: the game's one modal message box, with a close button or two
// choices. The layout's full-screen backdrop swallows the touches meant for the
// screen behind it, and the dialog takes every key before that screen: Escape
// answers as its close or second button, Enter as its close or first button.
// Game thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Node;
}

class CommonDialog {
 public:
  enum BUTTON_TYPE { SINGLE = 1, DOUBLE = 2 };
  enum RESULT { BUTTON_01 = 0, BUTTON_02 = 1, CLOSE = 2 };
  using Callback = std::function<void(RESULT result)>;

  // Adds the dialog to parent. A click calls callback (when set) with its result,
  // then the dialog removes itself. Returns the dialog's node (owned by parent), or
  // null when parent is null or the layout is missing.
  static engine::Node* open(engine::Node* parent, BUTTON_TYPE type, const std::string& title,
                            const std::string& comment, Callback callback);

  // text cut to at most maxBytes without splitting a UTF-8 character.
  static std::string cutUtf8(const std::string& text, size_t maxBytes);

  static constexpr const char* LAYOUT = "res/common/commonDialog.csb";
  static constexpr size_t MAX_COMMENT_BYTES = 1024;
};
