// CommonDialog.cpp: loading, filling and answering the message box.
#include "scenes/CommonDialog.h"

#include "base/Node.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

void wire(engine::Node* dialog, const char* path, CommonDialog::RESULT result, const CommonDialog::Callback& callback) {
  auto* button = dialog->getChildByPath<engine::Widget>(path);
  if (!button) return;
  button->addClickEventListener([dialog, result, callback](engine::Ref*) {
    if (!dialog->getParent()) return;  // answered already
    if (callback) callback(result);
    dialog->setVisible(false);
    dialog->removeFromParent();
  });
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
  wire(dialog, "dialog/single/btnClose", CLOSE, callback);
  wire(dialog, "dialog/double/btn01", BUTTON_01, callback);
  wire(dialog, "dialog/double/btn02", BUTTON_02, callback);
  return dialog;
}
