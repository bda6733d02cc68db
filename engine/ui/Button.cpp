// Button.cpp: state looks, the title label and the default click handler.
#include "ui/Button.h"

#include "base/PictureSizes.h"
#include "ui/Text.h"

namespace engine {

namespace {
// Gives a button its looks per state, its title child and its click handler. The shared default
// handler lives in a function-local static, so it exists on first use whatever the order of static
// initialization. init() makes the title label, which the title methods use without a null check,
// so they may be called only after it has succeeded. On a release the widget's own handling runs
// first and the button's handler second.
Button::ButtonHandler& defaultHandler() {
  static Button::ButtonHandler handler;
  return handler;
}

Look pictureLook(const std::string& picture) {
  Look look;
  if (!picture.empty()) {
    look.kind = Look::Kind::Picture;
    look.picture = picture;
  }
  return look;
}
}  // namespace

void Button::setDefaultClickHandler(ButtonHandler handler) { defaultHandler() = std::move(handler); }

const Button::ButtonHandler& Button::getDefaultClickHandler() { return defaultHandler(); }

Button::Button() : _buttonHandler(defaultHandler()) {}

Button* Button::create() {
  auto* button = new Button();
  return finishCreate(button, button->init());
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
  Button* button = create();
  if (!button) return nullptr;
  button->loadTextureNormal(normal);
  button->loadTexturePressed(pressed);
  button->loadTextureDisabled(disabled);
  return button;
}

bool Button::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setTouchEnabled(true);
  _title = Text::create();
  if (!_title) return false;
  _title->setVisible(false);  // shown once it has text
  Widget::addChild(_title, 1);
  return true;
}

void Button::loadTextureNormal(const std::string& picture) {
  _normal = pictureLook(picture);
  // Only the normal picture affects the button's size; the pressed and disabled ones leave it
  // alone.
  setContentSize(PictureSizes::fit(picture, getContentSize()));
}
void Button::loadTexturePressed(const std::string& picture) { _pressed = pictureLook(picture); }
void Button::loadTextureDisabled(const std::string& picture) { _disabled = pictureLook(picture); }

// Disabled comes before pressed, and a state whose look draws nothing falls through to the next.
const Look& Button::getLook() const {
  if (!isEnabled() && _disabled.isDrawn()) return _disabled;
  if (isHighlighted() && _pressed.isDrawn()) return _pressed;
  return _normal;
}

void Button::setTitleText(const std::string& text) {
  _title->setString(text);
  _title->setVisible(!text.empty());
}

std::string Button::getTitleText() const { return _title->getString(); }

void Button::setTitleColor(const Color3B& color) { _title->setTextColor(Color4B(color)); }

Color3B Button::getTitleColor() const {
  const Color4B& c = _title->getTextColor();
  return {c.r, c.g, c.b};
}

void Button::setTitleFontSize(float size) { _title->setFontSize(size); }

float Button::getTitleFontSize() const { return _title->getFontSize(); }

void Button::setTitleFontName(const std::string& name) { _title->setFontName(name); }

void Button::setContentSize(const Size& size) {
  Widget::setContentSize(size);
  // The label does not exist yet if the size is set before init() has made it.
  if (_title) _title->setPosition(size.width / 2, size.height / 2);
}

void Button::setEnabled(bool enabled) {
  Widget::setEnabled(enabled);
  // A button disabled while held down would otherwise keep its highlight.
  if (!enabled) setHighlighted(false);
}

void Button::releaseUpEvent() {
  RefPtr<Button> held(this);  // a listener may remove the button
  Widget::releaseUpEvent();
  if (_buttonHandler) {
    // The copy keeps the running function alive if the handler calls setClickHandler() on this
    // button.
    auto handler = _buttonHandler;
    handler(this);
  }
}

}  // namespace engine
