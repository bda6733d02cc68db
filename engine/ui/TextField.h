// TextField.h: a one-line text input. A click focuses it (the dispatcher
// then feeds it the text typed through SDL's text input); Backspace deletes
// the last character; leaving the scene or focusing another field unfocuses it.
#pragma once

#include <functional>
#include <string>

#include "input/TextInputReceiver.h"
#include "ui/Text.h"

namespace engine {

class TextField : public Text, public TextInputReceiver {
 public:
  enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
  using EventHandler = std::function<void(Ref* sender, EventType type)>;
  // What of an inserted text (typed or pasted, UTF-8) the field keeps.
  using InputFilter = std::function<std::string(const std::string& utf8)>;

  static TextField* create();
  static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
  bool init() override;
  ~TextField() override;

  void setPlaceHolder(const std::string& text) { _placeholder = text; }
  const std::string& getPlaceHolder() const { return _placeholder; }
  void setMaxLengthEnabled(bool on) { _maxLengthEnabled = on; }
  void setMaxLength(int characters) { _maxLength = characters; _maxLengthEnabled = true; }
  int getMaxLength() const { return _maxLength; }
  void addEventListener(EventHandler handler) { _eventHandler = std::move(handler); }
  void setInputFilter(InputFilter filter) { _inputFilter = std::move(filter); }  // null keeps everything

  void attachWithIME();
  void detachWithIME();
  bool isAttached() const;

  void insertText(const std::string& utf8) override;  // newlines and control bytes are dropped
  void deleteBackward() override;
  void onExit() override;

 protected:
  void releaseUpEvent() override;

 private:
  void notify(EventType type);

  std::string _placeholder;
  bool _maxLengthEnabled = false;
  int _maxLength = 0;
  EventHandler _eventHandler;
  InputFilter _inputFilter;
};

}  // namespace engine
