// TestEngine.cpp: the test programs' engine context.
#include "support/TestEngine.h"

#include <cassert>
#include <memory>

#include "desktop/EngineContext.h"

namespace testing_support {

namespace {
// Null until startEngine() and again after stopEngine().
std::unique_ptr<engine::EngineContext> gContext;
}  // namespace

engine::EngineContext& engineContext() {
  assert(gContext && "no engine context: the test main builds one");
  return *gContext;
}

// The stop must come first, since startEngine() does nothing while a context stands. References
// from engineContext() do not survive this call.
void resetEngine() {
  stopEngine();
  startEngine();
}

void startEngine() {
  if (!gContext) gContext = std::make_unique<engine::EngineContext>();
}

void stopEngine() { gContext.reset(); }

}  // namespace testing_support
