// Button.h: a pressable widget with normal, pressed and disabled looks and a
// title label. Every button copies the process-wide default click handler
// when it is constructed (the game sets one that plays the button sound) and
// calls it on a release inside, after the touch and click listeners.
#pragma once

#include <functional>
#include <string>

#include "ui/Widget.h"

namespace engine {

class Text;

class Button : public Widget {
 public:
  using ButtonHandler = std::function<void(Button*)>;

  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "");
  bool init() override;

  // Buttons constructed after the call copy it; existing ones keep theirs.
  static void setDefaultClickHandler(ButtonHandler handler);
  static const ButtonHandler& getDefaultClickHandler();
  void setClickHandler(ButtonHandler handler) { _buttonHandler = std::move(handler); }
  const ButtonHandler& getClickHandler() const { return _buttonHandler; }

  // --- Looks: an empty pressed or disabled look falls back to the normal one --------
  void loadTextureNormal(const std::string& picture);
  void loadTexturePressed(const std::string& picture);
  void loadTextureDisabled(const std::string& picture);
  void setNormalLook(const Look& look) { _normal = look; }
  void setPressedLook(const Look& look) { _pressed = look; }
  void setDisabledLook(const Look& look) { _disabled = look; }
  const Look& getLook() const override;  // the look of the current state

  // --- Title -----------------------------------------------------------------------
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleFontName(const std::string& name);
  Text* getTitleRenderer() const { return _title; }  // the label, centred on the button

  void setContentSize(const Size& size) override;
  void setEnabled(bool enabled) override;

 protected:
  Button();
  void releaseUpEvent() override;

 private:
  Look _normal;
  Look _pressed;
  Look _disabled;
  Text* _title = nullptr;  // child, owned by the tree
  ButtonHandler _buttonHandler;
};

}  // namespace engine
