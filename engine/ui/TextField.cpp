// TextField.cpp: focus through the dispatcher and UTF-8 aware editing.
#include "ui/TextField.h"

#include <climits>

#include "input/TouchDispatcher.h"

namespace engine {

namespace {

TouchDispatcher* dispatcher() { return TouchDispatcher::getInstance(); }

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In "é" (C3 A9), A9 masked
// with C0 gives 80 and is a continuation; C3 gives C0 and starts the character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "é" is one although it takes two bytes. A combining
// mark has a code point of its own and counts separately.
int countCharacters(const std::string& s) {
  int n = 0;
  for (char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

TextField* TextField::create() {
  auto* field = new TextField();
  return finishCreate(field, field->init());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             float fontSize) {
  TextField* field = create();
  if (!field) return nullptr;
  field->setPlaceHolder(placeholder);
  field->setFontName(fontName);
  field->setFontSize(fontSize);
  return field;
}

bool TextField::init() {
  if (!Text::init()) return false;
  setTouchEnabled(true);
  return true;
}

TextField::~TextField() {
  TouchDispatcher* touches = dispatcher();  // none once the engine context is gone
  // The receiver is cleared directly rather than through detachWithIME, so no event handler is
  // handed a field that is being destroyed.
  if (touches && touches->getTextInputReceiver() == this) touches->setTextInputReceiver(nullptr);
}

bool TextField::isAttached() const { return dispatcher()->getTextInputReceiver() == this; }

void TextField::attachWithIME() {
  if (isAttached()) return;
  // The previous field detaches first, so its handler hears DETACH_WITH_IME before this one
  // reports ATTACH_WITH_IME. A receiver of another type is simply replaced.
  if (auto* other = dynamic_cast<TextField*>(dispatcher()->getTextInputReceiver())) {
    other->detachWithIME();
  }
  dispatcher()->setTextInputReceiver(this);
  notify(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
  if (!isAttached()) return;
  dispatcher()->setTextInputReceiver(nullptr);
  notify(EventType::DETACH_WITH_IME);
}

// Appends to the end, as there is no cursor. The filter runs first, so the limit applies to what
// it returns. With a maximum of 5 and "abc" in the field, room is 2: inserting "d\néf" skips the
// newline, takes "d" and "é", and drops "f".
void TextField::insertText(const std::string& input) {
  const std::string utf8 = _inputFilter ? _inputFilter(input) : input;
  std::string accepted;
  int room = _maxLengthEnabled ? _maxLength - countCharacters(getString()) : INT_MAX;
  for (size_t i = 0; i < utf8.size() && room > 0; ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // A continuation byte met here has no lead byte before it; it is skipped without using up
    // room.
    if (!isContinuation(utf8[i])) {
      // A whole character or none: find where this one ends first.
      size_t end = i + 1;
      while (end < utf8.size() && isContinuation(utf8[end])) ++end;
      accepted.append(utf8, i, end - i);
      --room;
      // Stops on the character's last byte, because the loop's own increment then moves to the
      // next character.
      i = end - 1;
    }
  }
  if (accepted.empty()) return;
  setString(getString() + accepted);
  notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
  std::string text = getString();
  if (text.empty()) return;
  // Steps back to the byte that starts the last character: for "aé" (61 C3 A9) cut goes from 2 to
  // 1, and erasing from there leaves "a" rather than half a character.
  size_t cut = text.size() - 1;
  while (cut > 0 && isContinuation(text[cut])) --cut;
  text.erase(cut);
  setString(text);
  notify(EventType::DELETE_BACKWARD);
}

void TextField::onExit() {
  // Gives up the focus before leaving, so typed text no longer goes to a field outside the scene.
  detachWithIME();
  Text::onExit();
}

void TextField::releaseUpEvent() {
  RefPtr<TextField> held(this);  // the click handler may remove the field
  Text::releaseUpEvent();
  attachWithIME();
}

void TextField::notify(EventType type) {
  if (_eventHandler) _eventHandler(this, type);
}

}  // namespace engine
