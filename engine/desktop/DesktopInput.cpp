// DesktopInput.cpp: translation of SDL mouse, finger, keyboard and window events.
#include "desktop/DesktopInput.h"

#include <algorithm>

#include "input/TouchDispatcher.h"

namespace engine {

// The default keys are dereferenced without a check, so LaneKeys::kDefault has to stay a string
// that parse() accepts.
DesktopInput::DesktopInput() : _laneKeys(*LaneKeys::parse(LaneKeys::kDefault)) {}

// Wires the sinks to one dispatcher. They hold a plain pointer to it, and the text input hook
// holds this object, so neither may be called after the other is gone. An empty lifecycle is
// allowed: background, foreground and quit are then dropped.
void DesktopInput::connect(TouchDispatcher& dispatcher, ActionSink lifecycle) {
  TouchDispatcher* d = &dispatcher;
  setTouchSink([d](const TouchEvent& e) { d->dispatch(e); });
  setActionSink([d, lifecycle = std::move(lifecycle)](InputAction a) {
    if (a == InputAction::Back || a == InputAction::Find) {
      const KeyCode key = a == InputAction::Back ? KeyCode::Back : KeyCode::Find;
      // The action is a single moment with no release of its own, so the dispatcher gets the press
      // and the release back to back.
      d->dispatchKey(key, true);
      d->dispatchKey(key, false);
    } else if (lifecycle) {
      lifecycle(a);
    }
  });
  setTextSink([d](TextEdit edit, const std::string& text) {
    if (edit == TextEdit::Insert) {
      d->dispatchTextInput(text);
      return;
    }
    KeyCode key = edit == TextEdit::Backspace ? KeyCode::Backspace : KeyCode::Enter;
    d->dispatchKey(key, true);
    d->dispatchKey(key, false);
  });
  setWheelSink([d](Point2 at, float dy) { d->dispatchMouseWheel(Vec2(at.x, at.y), dy); });
  dispatcher.setTextInputHook([this](bool active) { active ? startTextInput() : stopTextInput(); });
}

void DesktopInput::setViewport(const Viewport& viewport, int windowWidth, int windowHeight) {
  _viewport = viewport;
  // Mouse events count window units while the viewport counts output pixels, and the two differ on
  // high-density displays. A window 1280 wide with an output of 2560 gives a scale of 2, so mouse
  // x 100 becomes pixel 200. A size of 0 gives 1, which leaves the mouse position as it is.
  _windowScaleX = windowWidth > 0 ? static_cast<float>(viewport.outputWidth()) / static_cast<float>(windowWidth) : 1.0f;
  _windowScaleY =
      windowHeight > 0 ? static_cast<float>(viewport.outputHeight()) / static_cast<float>(windowHeight) : 1.0f;
}

void DesktopInput::startTextInput() {
  _textActive = true;
  SDL_StartTextInput();
}

void DesktopInput::stopTextInput() {
  _textActive = false;
  SDL_StopTextInput();
}

// Keeps the stamp in a member while the event is translated, so that emit() and cancelAll() can
// put it on their touches without every handler passing it along.
bool DesktopInput::handleEvent(const SDL_Event& event, int64_t stampNs) {
  _stampNs = stampNs;
  const bool handled = translate(event);
  _stampNs = 0;  // touches made outside an event (cancelAll from the game) have no stamp
  return handled;
}

bool DesktopInput::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: return handleMouse(event);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return handleFinger(event);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return handleKey(event);
    case SDL_WINDOWEVENT: return handleWindow(event);
    case SDL_TEXTINPUT:
      if (!_textActive || !_textSink) return false;
      _textSink(TextEdit::Insert, event.text.text);
      return true;
    case SDL_MOUSEWHEEL: {
      if (!_wheelSink) return false;
      int x = 0, y = 0;
      // The point is read from SDL's current mouse state, in the same window units as button
      // events, so it takes the same conversion.
      SDL_GetMouseState(&x, &y);
      // SDL reports a flipped wheel with its sign reversed; multiplying by -1 turns it back, so
      // the sink sees one direction convention.
      float dy = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      _wheelSink(mouseToDesign(x, y), dy);
      return true;
    }
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: return handleDrop(event);
    case SDL_QUIT: action(InputAction::Quit); return true;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION: return handleController(event);
    default: return false;
  }
}

// Collects file names between begin and complete and delivers them as one list. A file outside
// such a pair falls through to the delivery at the end and arrives as a list of one. Dropped text
// is freed but not collected, so a drop of text alone calls no sink.
bool DesktopInput::handleDrop(const SDL_Event& event) {
  if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
    if (event.drop.file) {
      if (event.type == SDL_DROPFILE) _dropped.emplace_back(event.drop.file);
      SDL_free(event.drop.file);
    }
    if (_dropping) return true;
  } else if (event.type == SDL_DROPBEGIN) {
    _dropping = true;
    _dropped.clear();
    return true;
  }
  // SDL_DROPCOMPLETE, or a file outside a begin and complete pair.
  _dropping = false;
  std::vector<std::string> paths;
  // Swapping empties the member before the sink runs, so the next drop starts from an empty list
  // whatever the sink does.
  paths.swap(_dropped);
  if (_dropSink && !paths.empty()) _dropSink(paths);
  return true;
}

bool DesktopInput::handleMouse(const SDL_Event& event) {
  // SDL mirrors touches as mouse events; the finger events already carry them.
  if ((event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which) == SDL_TOUCH_MOUSEID) return false;
  if (event.type == SDL_MOUSEMOTION) {
    // Motion counts only during a press. The point is remembered because cancelAll() has no event
    // to take a position from.
    if (!_mouseDown) return false;
    _mouseAt = mouseToDesign(event.motion.x, event.motion.y);
    emit(TouchPhase::Moved, kMouseTouchId, _mouseAt);
    return true;
  }
  if (event.button.button != SDL_BUTTON_LEFT) return false;
  Point2 at = mouseToDesign(event.button.x, event.button.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    if (_mouseDown) return true;
    _mouseDown = true;
    _mouseAt = at;
    emit(TouchPhase::Began, kMouseTouchId, at);
  } else {
    // A release can arrive after cancelAll() has already ended the touch. It is consumed without a
    // second end.
    if (!_mouseDown) return true;
    _mouseDown = false;
    emit(TouchPhase::Ended, kMouseTouchId, at);
  }
  return true;
}

bool DesktopInput::handleFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& f = event.tfinger;
  // SDL gives finger positions as fractions of the window, so they go straight to the viewport
  // without the window scale the mouse needs.
  Point2 at = _viewport.normalizedToDesign(f.x, f.y);
  auto it = _fingers.find(f.fingerId);
  if (event.type == SDL_FINGERDOWN) {
    if (it != _fingers.end()) return true;
    int id = freeFingerId();
    // The finger is recorded before the touch is sent, so a cancelAll() made from the sink
    // includes it. The release below erases first for the matching reason: a touch that is ending
    // must not be cancelled as well.
    _fingers[f.fingerId] = {id, at};
    emit(TouchPhase::Began, id, at);
    return true;
  }
  if (it == _fingers.end()) return false;  // began before we listened, or cancelled
  int id = it->second.first;
  if (event.type == SDL_FINGERMOTION) {
    it->second.second = at;
    emit(TouchPhase::Moved, id, at);
  } else {
    _fingers.erase(it);
    emit(TouchPhase::Ended, id, at);
  }
  return true;
}

// The order of the checks decides who gets a key: a binding capture, then the focused text field,
// then Back, Enter and Find, and the lanes last. Returning false means nobody used it.
bool DesktopInput::handleKey(const SDL_Event& event) {
  SDL_Keycode key = event.key.keysym.sym;
  bool down = event.type == SDL_KEYDOWN;
  if (captureKey(event)) return true;
  if (_textActive && handlePaste(event)) return true;
  // A focused text field takes the keyboard; lane keys would type letters.
  if (_textActive && (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
    if (down && _textSink) _textSink(key == SDLK_BACKSPACE ? TextEdit::Backspace : TextEdit::Submit, "");
    return true;
  }
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
    if (down && !event.key.repeat) action(InputAction::Back);
    return true;
  }
  if (handleEnter(event)) return true;
  auto lane = std::find(_laneKeys.begin(), _laneKeys.end(), key);
  const bool find = (key == SDLK_f && (event.key.keysym.mod & KMOD_CTRL)) || (key == SDLK_SLASH && lane == _laneKeys.end());
  if (find && !_textActive) {
    if (down && !event.key.repeat) action(InputAction::Find);
    return true;
  }
  if (lane == _laneKeys.end()) return false;
  size_t k = static_cast<size_t>(lane - _laneKeys.begin());
  // Only the key's own bit is tested. A lane held just by a controller still counts as not held
  // here, so the key can add its hold and later remove it.
  const bool held = (_laneHolders[k] & kHeldByKey) != 0;
  if (_textActive && !held) return false;  // typed into the field; a held lane still releases
  if (down != held) pressLane(k, kHeldByKey, down);  // else key repeat, or a release we never saw pressed
  return true;
}

// Presses go to the capture; a release goes on when it ends a lane held from before.
bool DesktopInput::captureKey(const SDL_Event& event) {
  if (!_captureSink) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  if (event.type == SDL_KEYUP) {
    auto lane = std::find(_laneKeys.begin(), _laneKeys.end(), key);
    // True swallows the release. False lets handleKey() go on, which is needed when the key still
    // holds a lane from before the capture; otherwise that touch would stay down.
    return lane == _laneKeys.end() || !(_laneHolders[static_cast<size_t>(lane - _laneKeys.begin())] & kHeldByKey);
  }
  // Repeats are swallowed, so a key kept down is heard once.
  if (event.key.repeat) return true;
  bind_input_t heard;
  heard.kind = key == SDLK_ESCAPE || key == SDLK_AC_BACK ? bind_input_t::Kind::Cancel : bind_input_t::Kind::Key;
  heard.key = key;
  CaptureSink sink = _captureSink;  // the sink may end the capture
  sink(heard);
  return true;
}

bool DesktopInput::handleController(const SDL_Event& event) {
  std::vector<ControllerInput::change_t> changes;
  if (!_controllers.handleEvent(event, changes)) return false;
  applyControllerChanges(changes);
  return true;
}

// Feeds the releases that idle() finds through the same path as event changes, so a lane ends
// alike in both cases.
void DesktopInput::update(uint32_t nowMs) {
  std::vector<ControllerInput::change_t> changes;
  _controllers.idle(nowMs, changes);
  applyControllerChanges(changes);
}

void DesktopInput::applyControllerChanges(const std::vector<ControllerInput::change_t>& changes) {
  for (const ControllerInput::change_t& change : changes) {
    bool ended = false;  // a release of a lane held from before the capture
    // There is no break after a match: one control may be bound to several lanes, and each of them
    // has to follow it.
    for (size_t k = 0; k < _lanePads.size(); ++k) {
      if (!(_lanePads[k] == change.control)) continue;
      const bool held = (_laneHolders[k] & kHeldByPad) != 0;
      // During a capture only the release of a lane that the controller already holds gets past
      // this line.
      if (_captureSink && (change.down || !held)) continue;
      if (change.down != held) pressLane(k, kHeldByPad, change.down);
      ended = true;
    }
    // A capture takes a turn only from a turntable: a stick's jump is bound by the axis rule.
    const bool turn = change.control.kind == pad_control_t::Kind::Turntable;
    if (_captureSink && change.down && !ended && (!turn || change.smooth)) {
      bind_input_t heard;
      heard.kind = bind_input_t::Kind::Pad;
      heard.pad = change.control;
      // The copy keeps the function alive if the sink replaces or clears _captureSink while it
      // runs. The loop reads the member again for each change, so once the capture has ended,
      // later changes in the batch play lanes.
      CaptureSink sink = _captureSink;
      sink(heard);
    }
  }
}

// Each lane has a bit per kind of holder, and a touch is sent only when the bits go from none to
// some or back. Key down (0 to 1) begins the touch, pad down (1 to 3) and key up (3 to 2) send
// nothing, and pad up (2 to 0) ends it. Lane 3 is touch 1003.
void DesktopInput::pressLane(size_t lane, LaneHolder holder, bool down) {
  const bool before = _laneHolders[lane] != 0;
  _laneHolders[lane] = down ? (_laneHolders[lane] | holder) : (_laneHolders[lane] & ~holder);
  const bool after = _laneHolders[lane] != 0;
  if (before == after) return;
  emit(after ? TouchPhase::Began : TouchPhase::Ended, kLaneTouchIdBase + static_cast<int>(lane), _lanePoints[lane]);
}

// Enter without a focused text field activates a dialog's default button; a lane key
// bound to Return stays a lane key.
bool DesktopInput::handleEnter(const SDL_Event& event) {
  SDL_Keycode key = event.key.keysym.sym;
  if (key != SDLK_RETURN && key != SDLK_KP_ENTER) return false;
  if (std::find(_laneKeys.begin(), _laneKeys.end(), key) != _laneKeys.end()) return false;
  // Only the first press submits; repeats and the release are consumed without effect.
  if (event.type == SDL_KEYDOWN && !event.key.repeat && _textSink) _textSink(TextEdit::Submit, "");
  return true;
}

// Ctrl+V (or Shift+Insert) types the clipboard's text into the focused field, which
// filters it as it filters typing. SDL sends no text event for these keys.
bool DesktopInput::handlePaste(const SDL_Event& event) {
  const SDL_Keysym& keysym = event.key.keysym;
  const bool paste = (keysym.sym == SDLK_v && (keysym.mod & KMOD_CTRL)) ||
                     (keysym.sym == SDLK_INSERT && (keysym.mod & KMOD_SHIFT));
  if (!paste) return false;
  // The release is consumed too, so it goes no further through the key handling.
  if (event.type != SDL_KEYDOWN || !_textSink) return true;
  if (char* text = SDL_GetClipboardText()) {  // "" without a clipboard (no video, nothing copied)
    if (*text) _textSink(TextEdit::Insert, text);
    // SDL hands the clipboard text over to the caller, so it is freed even when it was empty.
    SDL_free(text);
  }
  return true;
}

bool DesktopInput::handleWindow(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Minimising can bring both a minimised and a focus-lost event. The flag lets the first one
      // act and consumes the second, so Background and Foreground strictly alternate.
      if (_inBackground) return true;
      _inBackground = true;
      // Touches are cancelled before the action goes out, so the game has no touch held when it is
      // told of the background.
      cancelAll();
      action(InputAction::Background);
      return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!_inBackground) return true;
      _inBackground = false;
      action(InputAction::Foreground);
      return true;
    default: return false;
  }
}

// Gathers every held touch, clears the state, and only then calls the sink, so a sink that calls
// back in finds nothing held. A lane held by both key and controller appears once. Releases that
// arrive later find no hold and send nothing.
void DesktopInput::cancelAll() {
  TouchEvent event{TouchPhase::Cancelled, {}};
  if (_mouseDown) event.touches.push_back({kMouseTouchId, _mouseAt.x, _mouseAt.y, _stampNs});
  for (const auto& [sdlId, finger] : _fingers) {
    event.touches.push_back({finger.first, finger.second.x, finger.second.y, _stampNs});
  }
  for (size_t k = 0; k < _laneHolders.size(); ++k) {
    if (_laneHolders[k]) {
      event.touches.push_back({kLaneTouchIdBase + static_cast<int>(k), _lanePoints[k].x, _lanePoints[k].y, _stampNs});
    }
  }
  _mouseDown = false;
  _fingers.clear();
  _laneHolders.fill(0);
  if (!event.touches.empty() && _touchSink) _touchSink(event);
}

void DesktopInput::emit(TouchPhase phase, int id, Point2 at) {
  if (_touchSink) _touchSink(TouchEvent{phase, {Touch{id, at.x, at.y, _stampNs}}});
}

void DesktopInput::action(InputAction a) {
  if (_actionSink) _actionSink(a);
}

Point2 DesktopInput::mouseToDesign(int x, int y) const {
  return _viewport.pixelToDesign(static_cast<float>(x) * _windowScaleX, static_cast<float>(y) * _windowScaleY);
}

// Takes the smallest id not in use: with 1 and 2 held, lifting 1 gives the next finger 1 again.
// The map is finite, so the search ends.
int DesktopInput::freeFingerId() const {
  for (int id = kFirstFingerId;; ++id) {
    bool used = std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second.first == id; });
    if (!used) return id;
  }
}

}  // namespace engine
