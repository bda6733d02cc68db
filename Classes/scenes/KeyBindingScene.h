// KeyBindingScene.h: the lane bindings, pushed over the settings screen. Each of the
// seven lanes shows its key and its controller control; "変更" on a lane waits for the
// next key or controller press and binds it to that lane (Escape cancels the wait). A
// key or control already on another lane is refused with a short message, never
// swapped. Every change is stored at once; reset brings back the default keys and no
// controls. When --lane-keys or KORUMELI_LANE_KEYS are in force, a notice names their
// keys, which win for this run; the lanes show the stored keys, which are edited as
// ever and play from the next run without them. Back (or Escape when not waiting) pops it. Main thread only.
#pragma once

#include <string>

#include "base/Layer.h"
#include "data/LaneBindings.h"
#include "desktop/DesktopInput.h"

namespace engine {
class Scene;
}

class KeyBindingScene : public engine::Layer {
 public:
  static constexpr const char* LAYOUT = "res/config/keyBindings.csb";

  static engine::Scene* createScene();
  static KeyBindingScene* create();
  ~KeyBindingScene() override;
  bool init() override;
  void onExit() override;

  void startCapture(int lane);  // 0..6; the next key or controller press binds it
  void cancelCapture();
  int getCaptureLane() const { return _captureLane; }  // -1 when not waiting
  void resetBindings();
  void back();

  engine::Node* getLayout() const { return _layout; }
  std::string getMessage() const;
  std::string getNotice() const;
  // What a lane's row shows.
  std::string getKeyText(int lane) const;
  std::string getPadText(int lane) const;

  static std::string keyName(SDL_Keycode key);
  static std::string padName(const engine::pad_control_t& pad);

 private:
  KeyBindingScene() = default;
  void wireButtons();
  void captured(const engine::bind_input_t& heard);
  void bindKey(int lane, SDL_Keycode key);
  void bindPad(int lane, const engine::pad_control_t& pad);
  void endCapture();
  void refresh();
  void setMessage(const std::string& text);
  engine::Node* laneRow(int lane) const;

  engine::Node* _layout = nullptr;
  int _captureLane = -1;
};
