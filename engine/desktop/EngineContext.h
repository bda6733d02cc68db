// EngineContext.h: the engine's services in one object, built in layer order and torn
// down in reverse. The application owns the one context; each service's getInstance()
// reaches this context's member.
//
//   base      main-thread queue, autorelease pool, scheduler, director
//   platform  file utilities, key-value store (opened on first use), HTTP client
//   input     touch dispatcher, the director's tree observer
//   desktop   the view, started on demand: renderer (picture, font and text caches),
//             scene drawer, desktop input
//
// One context at a time. Built and torn down on the main thread while no other thread
// uses the engine: the HTTP client's network thread (started by the first request) is
// joined by the teardown, and loader threads must have ended before it.
#pragma once

#include <memory>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/MainThreadQueue.h"
#include "base/Scheduler.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"

namespace engine {

class Application;
class DesktopBackend;
struct AppOptions;

class EngineContext {
 public:
  EngineContext();
  // Stops the view, ends every scene, drops the queued functions unrun, drains the pool,
  // joins the network thread, then lets the services go, the highest layer first.
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  // --- The view ---------------------------------------------------------------------------
  // A window, or offscreen for --headless (see DesktopBackend); false with a log line when
  // neither opens. A headless run that draws nothing needs none.
  bool startView(Application& app, const AppOptions& options);
  void stopView();
  DesktopBackend* view() const { return _view.get(); }  // null while not started

  // --- Services, lowest layer first --------------------------------------------------------
  MainThreadQueue& mainThreadQueue() { return _queue; }
  AutoreleasePool& autoreleasePool() { return _pool; }
  Scheduler& scheduler() { return _scheduler; }
  Director& director() { return _director; }
  FileUtils& files() { return _files; }
  KeyValueStore& store() { return _store; }  // as built: KeyValueStore::getInstance() opens it
  HttpClient& http() { return _http; }
  TouchDispatcher& touches() { return _touches; }

 private:
  void install(bool installed);  // makes the members the ones getInstance() returns, or none

  // Declared in build order: the members go in reverse.
  MainThreadQueue _queue;
  AutoreleasePool _pool;
  Scheduler _scheduler;
  Director _director{_scheduler};
  FileUtils _files;
  KeyValueStore _store;
  HttpClient _http;
  TouchDispatcher _touches;
  std::unique_ptr<DesktopBackend> _view;
};

}  // namespace engine
