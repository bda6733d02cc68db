// DesktopInput.h: SDL events of a desktop turned into touches and actions.
// The left mouse button is touch 0 (it moves only while pressed); fingers get
// the smallest free id from 1 up; lane key k is touch 1000 + k, pressed and
// released at the screen point of lane k on the judge line, so keyboard play
// is judged exactly like touch play. Escape (and the Android back key) is the
// back action; "/" (unless it is a lane key) and Ctrl+F are the find action
// while no text field has the keyboard. Controller controls bound to a lane
// (LanePads) press and release the same lane touch through the same path as its
// key, so they are judged alike; a lane held by both its key and its control is let
// go when the last of them is. While a binding is captured, key and controller
// presses go to the capture instead. Minimising or losing the focus sends the
// game to the background (cancelling every touch held) and coming back brings it
// to the foreground. Files dropped onto the window go to the drop sink, one call per drop.
// Every touch carries the stamp of the SDL event it came from (see EventSampler).
// Main thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/ControllerInput.h"
#include "desktop/LaneKeys.h"
#include "desktop/LanePads.h"
#include "input/Touch.h"
#include "render/Viewport.h"

namespace engine {

class TouchDispatcher;

enum class InputAction { Back, Find, Background, Foreground, Quit };

// Submit is Enter: a focused field's end of input, else a dialog's default button.
enum class TextEdit { Insert, Backspace, Submit };

// What a binding capture heard: a key, a controller control, or Escape (cancel).
struct bind_input_t {
  enum class Kind { Key, Pad, Cancel };
  Kind kind = Kind::Cancel;
  SDL_Keycode key = SDLK_UNKNOWN;  // Key
  pad_control_t pad;               // Pad
};

class DesktopInput {
 public:
  static constexpr int kMouseTouchId = 0;
  static constexpr int kFirstFingerId = 1;
  static constexpr int kLaneTouchIdBase = 1000;
  using LanePoints = std::array<Point2, LaneKeys::kLaneCount>;

  using TouchSink = std::function<void(const TouchEvent&)>;
  using ActionSink = std::function<void(InputAction)>;
  using TextSink = std::function<void(TextEdit, const std::string&)>;  // Insert carries UTF-8 text
  using WheelSink = std::function<void(Point2 at, float dy)>;           // design point under the mouse
  using DropSink = std::function<void(const std::vector<std::string>& paths)>;  // in the order dropped
  using CaptureSink = std::function<void(const bind_input_t&)>;

  DesktopInput();

  void setTouchSink(TouchSink sink) { _touchSink = std::move(sink); }
  void setActionSink(ActionSink sink) { _actionSink = std::move(sink); }
  void setTextSink(TextSink sink) { _textSink = std::move(sink); }
  void setWheelSink(WheelSink sink) { _wheelSink = std::move(sink); }
  // The files of one drop (SDL_DROPBEGIN .. SDL_DROPCOMPLETE) together; a file dropped
  // outside such a pair comes alone. Without a sink drops are let go.
  void setDropSink(DropSink sink) { _dropSink = std::move(sink); }

  // Sends touches, Back and Find (as key presses and releases), typed text, Backspace,
  // Enter and the wheel to the dispatcher, and lets its focused text field
  // switch SDL text input; the other actions (background, foreground, quit) go to `lifecycle`.
  void connect(TouchDispatcher& dispatcher, ActionSink lifecycle);

  // Where design coordinates lie in the window; window size in SDL window units
  // (mouse coordinates), 0 when they equal the viewport's output pixels.
  void setViewport(const Viewport& viewport, int windowWidth = 0, int windowHeight = 0);
  void setLaneKeys(const LaneKeys::Keys& keys) { _laneKeys = keys; }
  const LaneKeys::Keys& laneKeys() const { return _laneKeys; }
  void setLanePads(const LanePads::Bindings& pads) { _lanePads = pads; }
  const LanePads::Bindings& lanePads() const { return _lanePads; }
  // While a sink is set, every key press (Escape as Cancel) and every controller press
  // goes to it and plays no lane and acts nothing; releases of held lanes still end
  // them. Mouse, fingers, window and text events go on as usual. Null ends the capture.
  void setCaptureSink(CaptureSink sink) { _captureSink = std::move(sink); }
  bool isCapturing() const { return static_cast<bool>(_captureSink); }
  ControllerInput& controllers() { return _controllers; }
  // Design coordinates of the seven lane centres on the judge line. The game knows
  // where its lanes are and sets them; until it does, all lie at the design origin.
  void setLanePoints(const LanePoints& points) { _lanePoints = points; }
  const LanePoints& lanePoints() const { return _lanePoints; }

  // Text input for a focused text field.
  void startTextInput();
  void stopTextInput();
  bool isTextInputActive() const { return _textActive; }

  // Releases that come with time, not with an event: a turntable that stopped turning
  // (ControllerInput). Called once per batch of events; nowMs on SDL's clock.
  void update(uint32_t nowMs);

  // True when the event became a touch, an action or text. stampNs: when the event was
  // taken (base/MonotonicClock.h), given to its touches; 0 for none.
  bool handleEvent(const SDL_Event& event, int64_t stampNs = 0);
  // Ends every held touch as cancelled (in one event).
  void cancelAll();

 private:
  bool translate(const SDL_Event& event);
  bool handleMouse(const SDL_Event& event);
  bool handleFinger(const SDL_Event& event);
  bool handleKey(const SDL_Event& event);
  bool captureKey(const SDL_Event& event);  // true when the capture took the event
  bool handleController(const SDL_Event& event);
  void applyControllerChanges(const std::vector<ControllerInput::change_t>& changes);
  // The one way a lane is pressed and released, by its key and its controls alike.
  enum LaneHolder : uint8_t { kHeldByKey = 1, kHeldByPad = 2 };
  void pressLane(size_t lane, LaneHolder holder, bool down);
  bool handleEnter(const SDL_Event& event);
  bool handlePaste(const SDL_Event& event);  // only while a text field is focused
  bool handleWindow(const SDL_Event& event);
  bool handleDrop(const SDL_Event& event);  // frees the event's file name, as SDL asks
  void emit(TouchPhase phase, int id, Point2 at);
  void action(InputAction a);
  Point2 mouseToDesign(int x, int y) const;
  int freeFingerId() const;

  TouchSink _touchSink;
  ActionSink _actionSink;
  TextSink _textSink;
  WheelSink _wheelSink;
  DropSink _dropSink;
  std::vector<std::string> _dropped;  // the files of the drop under way
  bool _dropping = false;             // between SDL_DROPBEGIN and SDL_DROPCOMPLETE
  Viewport _viewport;
  float _windowScaleX = 1.0f, _windowScaleY = 1.0f;  // output pixels per window unit
  LaneKeys::Keys _laneKeys;
  LanePoints _lanePoints{};
  bool _mouseDown = false;
  Point2 _mouseAt;
  std::map<SDL_FingerID, std::pair<int, Point2>> _fingers;  // SDL finger -> our id, last point
  LanePads::Bindings _lanePads{};
  ControllerInput _controllers;
  CaptureSink _captureSink;
  std::array<uint8_t, LaneKeys::kLaneCount> _laneHolders{};  // LaneHolder bits
  bool _inBackground = false;
  bool _textActive = false;
  int64_t _stampNs = 0;  // of the event being handled
};

}  // namespace engine
