// EventListeners.cpp: factories of the listener kinds.
#include "base/Ref.h"
#include "input/KeyboardListener.h"
#include "input/MouseWheelListener.h"
#include "input/TouchAllAtOnceListener.h"
#include "input/TouchOneByOneListener.h"

namespace engine {

// Builds each kind of listener through its private constructor and passes it to finishCreate(); a
// new listener has no target, so it hears nothing until TouchDispatcher::addListener() ties it to
// a node.
TouchAllAtOnceListener* TouchAllAtOnceListener::create() {
  return finishCreate(new TouchAllAtOnceListener(), true);
}

TouchOneByOneListener* TouchOneByOneListener::create() {
  return finishCreate(new TouchOneByOneListener(), true);
}

KeyboardListener* KeyboardListener::create() { return finishCreate(new KeyboardListener(), true); }

MouseWheelListener* MouseWheelListener::create() {
  return finishCreate(new MouseWheelListener(), true);
}

}  // namespace engine
