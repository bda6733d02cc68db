// CommonDialog.cpp: loading, filling and answering the message box.
#include "scenes/CommonDialog.h"

#include "base/Node.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

const char* const SINGLE_CLOSE = "dialog/single/btnClose";
const char* const DOUBLE_FIRST = "dialog/double/btn01";
const char* const DOUBLE_SECOND = "dialog/double/btn02";

void answer(engine::Node* dialog, CommonDialog::RESULT result, const CommonDialog::Callback& callback) {
  if (!dialog->getParent()) return;  // answered already
  engine::RefPtr<engine::Node> held(dialog);  // the callback may remove the screen it sits on
  if (callback) callback(result);
  dialog->setVisible(false);
  dialog->removeFromParent();
}

void wire(engine::Node* dialog, const char* path, CommonDialog::RESULT result, const CommonDialog::Callback& callback) {
  auto* button = dialog->getChildByPath<engine::Widget>(path);
  if (!button) return;
  button->addClickEventListener([dialog, result, callback](engine::Ref*) { answer(dialog, result, callback); });
}

// A key answers as a click of the button would, the button's own sound included.
void press(engine::Node* dialog, const char* path, CommonDialog::RESULT result, const CommonDialog::Callback& callback) {
  auto* button = dialog->getChildByPath<engine::Button>(path);
  if (button && button->getClickHandler()) button->getClickHandler()(button);
  answer(dialog, result, callback);
}

// The dialog is modal for keys too: Escape is its close or second ("no") button, Enter
// its close or first ("yes") button, and the screen behind hears neither.
void listenForKeys(engine::Node* dialog, CommonDialog::BUTTON_TYPE type, const CommonDialog::Callback& callback) {
  engine::TouchDispatcher* dispatcher = engine::TouchDispatcher::getInstance();
  if (!dispatcher) return;
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->swallowKeys = true;
  keys->onKeyPressed = [dialog, type, callback](engine::KeyCode key) {
    if (key != engine::KeyCode::Back && key != engine::KeyCode::Enter) return;
    if (type == CommonDialog::SINGLE) {
      press(dialog, SINGLE_CLOSE, CommonDialog::CLOSE, callback);
    } else if (key == engine::KeyCode::Back) {
      press(dialog, DOUBLE_SECOND, CommonDialog::BUTTON_02, callback);
    } else {
      press(dialog, DOUBLE_FIRST, CommonDialog::BUTTON_01, callback);
    }
  };
  dispatcher->addListener(keys, dialog);
}

void setText(engine::Node* dialog, const char* path, const std::string& text) {
  if (auto* label = dialog->getChildByPath<engine::Text>(path)) label->setString(text);
}

}  // namespace

std::string CommonDialog::cutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the character that
  // the limit falls in; that character is left out whole.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

engine::Node* CommonDialog::open(engine::Node* parent, BUTTON_TYPE type, const std::string& title,
                                 const std::string& comment, Callback callback) {
  if (!parent) return nullptr;
  engine::Timeline* timeline = nullptr;
  engine::Node* dialog = Utils::createCSNodeWithTimeline(LAYOUT, &timeline);
  if (!dialog) return nullptr;
  if (timeline && timeline->isAnimationInfoExists("open")) {
    timeline->play("open", false);
  } else if (timeline) {
    timeline->gotoFrameAndPause(0);
  }
  parent->addChild(dialog);
  dialog->setVisible(true);
  engine::Node* single = dialog->getChildByPath("dialog/single");
  engine::Node* twin = dialog->getChildByPath("dialog/double");
  if (single) single->setVisible(type == SINGLE);
  if (twin) twin->setVisible(type == DOUBLE);
  setText(dialog, "dialog/txtTitle", title);
  setText(dialog, "dialog/txtComment", cutUtf8(comment, MAX_COMMENT_BYTES));
  wire(dialog, SINGLE_CLOSE, CLOSE, callback);
  wire(dialog, DOUBLE_FIRST, BUTTON_01, callback);
  wire(dialog, DOUBLE_SECOND, BUTTON_02, callback);
  listenForKeys(dialog, type, callback);
  return dialog;
}
