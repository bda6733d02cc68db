// TouchDispatcher.h: delivers touches, keys, wheel turns and typed text to
// the listeners of the running scene. The desktop input calls the dispatch
// functions; everything runs on the main thread (checked in Debug and
// sanitizer builds).
//
// Touch order: every all-at-once listener first (top-most node first, every
// touch), then each new touch is offered to the single-touch listeners top
// to bottom; a listener that claims it with swallowTouches stops the offer.
// A claimed touch's moves and end go to the listeners that claimed it.
// Keys go to the keyboard listeners top-most first, down to one that swallows them.
// "Top-most" is the reverse of the draw order (base/DrawOrder.h).
//
// The engine context owns the dispatcher and sets it as the director's tree
// observer: a destroyed node's listeners go, a leaving scene's touches end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "base/TreeObserver.h"
#include "base/Vec2.h"
#include "input/EventListener.h"
#include "input/KeyCode.h"
#include "input/Touch.h"

namespace engine {

class Node;
class TextInputReceiver;

class TouchDispatcher : public TreeObserver {
 public:
  TouchDispatcher() = default;
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;
  ~TouchDispatcher() override;

  // The engine context's dispatcher; null while no context is built.
  static TouchDispatcher* getInstance();

  void addListener(EventListener* listener, Node* target);  // holds it; one target per listener
  void removeListener(EventListener* listener);
  void removeListenersForTarget(const Node* target);

  void dispatch(const TouchEvent& event);
  void dispatchKey(KeyCode key, bool pressed);
  void dispatchMouseWheel(const Vec2& at, float dy);
  void dispatchTextInput(const std::string& utf8);  // to the text-input receiver, if any
  void cancelAllTouches();                          // claimed touches get cancelled (scene change)

  // The focused text field; the hook tells the SDL layer to start or stop text input.
  void setTextInputReceiver(TextInputReceiver* receiver);
  TextInputReceiver* getTextInputReceiver() const { return _textReceiver; }
  void setTextInputHook(std::function<void(bool active)> hook) { _textHook = std::move(hook); }

  // TreeObserver: a destroyed node's listeners are removed; a leaving scene cancels the claimed touches.
  void nodeDestroyed(const Node* node) override { removeListenersForTarget(node); }
  void runningSceneLeaving() override { cancelAllTouches(); }

 private:
  friend class EngineContext;  // installs its own dispatcher as the one getInstance() returns
  static void setInstance(TouchDispatcher* dispatcher);

  std::vector<RefPtr<EventListener>> collect(EventListener::Kind kind);  // in priority order
  void dispatchAllAtOnce(const TouchEvent& event);
  void dispatchOneByOne(const TouchEvent& event);

  std::unordered_map<const Node*, std::vector<RefPtr<EventListener>>> _byTarget;
  std::map<int, std::vector<RefPtr<EventListener>>> _claims;  // touch id -> claiming listeners
  TextInputReceiver* _textReceiver = nullptr;
  std::function<void(bool)> _textHook;
};

}  // namespace engine
