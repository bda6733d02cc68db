// DesktopHost.cpp: renderer, scene drawing, desktop input and screenshots.
#include "DesktopHost.h"

#include <SDL.h>

#include "base/Director.h"
#include "base/Log.h"
#include "input/LaneKeys.h"
#include "input/TouchDispatcher.h"
#include "render/WidgetDrawing.h"
#include "scenes/game/Judge.h"

// Joins the renderer, the scene drawer and the desktop input to the Director. open() sets them up
// in that order, and pumpEvents() then offers each SDL event to the renderer first and to the
// input second. _open turns true only at the end of open(), so a host that never opened neither
// polls events nor tears anything down. The destructor takes the drawer out before it shuts down
// the renderer that the drawer was built on.
DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost() {
  if (!_open) return;
  _drawer->uninstall();
  _renderer.shutdown();
}

bool DesktopHost::open(bool headless, const std::string& font, const std::string& laneKeys,
                       const std::string& screenshots) {
  engine::RendererConfig config;
  config.headless = headless;
  config.fontOption = font;
  if (!_renderer.init(config)) return false;
  auto* director = engine::Director::getInstance();
  _drawer = std::make_unique<engine::SceneDrawer>(_renderer);
  _drawer->install(*director);
  engine::WidgetDrawing::install(*_drawer);
  size_t start = 0;
  while (start < screenshots.size()) {
    const size_t comma = screenshots.find(',', start);
    // An empty piece is skipped silently, while one the drawer refuses is logged and the rest
    // still count.
    const std::string spec = screenshots.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!spec.empty() && !_drawer->screenshots().add(spec)) engine::log("APP", "screenshot \"%s\" ignored", spec.c_str());
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  _input.setLaneKeys(engine::LaneKeys::resolve(laneKeys));
  _input.setViewport(_renderer.viewport());
  // _lifecycle is looked up when an action arrives, because pumpEvents() sets it later than this;
  // until then actions are dropped.
  _input.connect(*director->getTouchDispatcher(), [this](engine::InputAction action) {
    if (_lifecycle) _lifecycle(action);
  });
  _open = true;
  return true;
}

bool DesktopHost::pumpEvents(const std::function<void(engine::InputAction)>& lifecycle) {
  if (!_open || _renderer.isHeadless()) return true;
  _lifecycle = lifecycle;
  bool running = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Tested before the renderer can claim the event; the loop still drains the queue after a
    // quit.
    if (event.type == SDL_QUIT) running = false;
    if (_renderer.handleEvent(event)) continue;
    _input.handleEvent(event);
  }
  // Lane keys press where the judge sees each lane, whatever the road's tilt.
  engine::DesktopInput::LanePoints points = _input.lanePoints();
  for (int k = 0; k < engine::LaneKeys::kLaneCount; ++k) points[k].x = Judge::laneX(k);
  _input.setLanePoints(points);
  int width = 0, height = 0;
  SDL_GetWindowSize(_renderer.window(), &width, &height);
  _input.setViewport(_renderer.viewport(), width, height);
  return running;
}
