// EngineContext.cpp: building, installing and tearing down the engine's services.
#include "desktop/EngineContext.h"

#include <cassert>

#include "desktop/DesktopBackend.h"

namespace engine {

namespace {
// Set for the whole life of a context and cleared as the last step of its destructor body, so the
// assert also catches one built during a teardown.
bool gBuilt = false;
}  // namespace

EngineContext::EngineContext() {
  assert(!gBuilt && "a second engine context: tear the first one down before building another");
  gBuilt = true;
  install(true);
}

EngineContext::~EngineContext() {
  stopView();
  _director.end();
  // Whatever the unrun functions hold goes now, while every service it may touch stands.
  _queue.discard();
  _pool.drain();
  _http.shutdown();
  // Done after the steps above, so code they run can still reach the services through
  // getInstance(), and before the members are destroyed, so no instance pointer is left dangling.
  install(false);
  gBuilt = false;
}

void EngineContext::install(bool installed) {
  MainThreadQueue::setInstance(installed ? &_queue : nullptr);
  AutoreleasePool::setInstance(installed ? &_pool : nullptr);
  Director::setInstance(installed ? &_director : nullptr);
  FileUtils::setInstance(installed ? &_files : nullptr);
  KeyValueStore::setInstance(installed ? &_store : nullptr);
  HttpClient::setInstance(installed ? &_http : nullptr);
  TouchDispatcher::setInstance(installed ? &_touches : nullptr);
  _director.setTreeObserver(installed ? &_touches : nullptr);
}

bool EngineContext::startView(Application& app, const AppOptions& options) {
  stopView();
  // The member is filled before start() runs, so view() already returns the new backend meanwhile;
  // a failed start makes it null again.
  _view = std::make_unique<DesktopBackend>();
  if (_view->start(app, options)) return true;
  _view.reset();
  return false;
}

void EngineContext::stopView() {
  if (!_view) return;
  _view->stop();
  _view.reset();
}

}  // namespace engine
