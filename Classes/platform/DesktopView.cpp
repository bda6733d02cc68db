// DesktopView.cpp: window or offscreen renderer, drawer and input, and the event pump.
#include "platform/DesktopView.h"

#include "base/Director.h"
#include "input/LaneKeys.h"
#include "input/TouchDispatcher.h"
#include "render/WidgetDrawers.h"

namespace {
// The design area's colour, shown before a screen draws its own backdrop.
constexpr engine::Rgba kClearColor{10, 16, 38, 255};
}  // namespace

DesktopView::DesktopView() = default;

DesktopView::~DesktopView() { close(); }

bool DesktopView::open(bool headless, const std::string& fontOption, const std::string& laneKeys,
                       LifecycleSink lifecycle) {
  engine::Director* director = engine::Director::getInstance();
  engine::RendererConfig config;
  config.headless = headless;
  config.fontOption = fontOption;
  // The design size is read here once, so the Director must have its window size before open is
  // called.
  config.designWidth = director->getWinSize().width;
  config.designHeight = director->getWinSize().height;
  _renderer = std::make_unique<engine::Renderer>();
  if (!_renderer->init(config)) {
    // Dropping the renderer leaves the view as if never opened: pump returns false and isHeadless
    // is false.
    _renderer.reset();
    return false;
  }
  _drawer = std::make_unique<engine::SceneDrawer>(*_renderer);
  engine::WidgetDrawers::install(*_drawer);
  _drawer->setClearColor(kClearColor);
  _drawer->install(*director);

  _lifecycle = std::move(lifecycle);
  _input.setLaneKeys(engine::LaneKeys::resolve(laneKeys));
  // The handler captures this, so the view must outlive the connection. Quit is noted before the
  // sink runs and does not depend on one being set.
  _input.connect(*director->getTouchDispatcher(), [this](engine::InputAction action) {
    if (action == engine::InputAction::Quit) _quit = true;
    if (_lifecycle) _lifecycle(action);
  });
  updateViewport();
  return true;
}

void DesktopView::close() {
  // The drawer was built on a reference to the renderer, so it is detached from the Director and
  // destroyed first. The null checks let close run again from the destructor.
  if (_drawer) _drawer->uninstall();
  _drawer.reset();
  if (_renderer) _renderer->shutdown();
  _renderer.reset();
}

void DesktopView::updateViewport() {
  if (!_renderer) return;
  // Both stay 0 when there is no window, as in a headless run.
  int width = 0, height = 0;
  if (SDL_Window* window = _renderer->window()) SDL_GetWindowSize(window, &width, &height);
  // Input gets the window size beside the viewport because SDL reports the window in screen units,
  // which can differ from output pixels on high-density displays.
  _input.setViewport(_renderer->viewport(), width, height);
  engine::Director::getInstance()->setFrameSize(static_cast<float>(_renderer->viewport().outputWidth()),
                                                static_cast<float>(_renderer->viewport().outputHeight()));
}

bool DesktopView::pump() {
  if (!_renderer) return false;
  if (!_renderer->isHeadless()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) _quit = true;
      // Quit is checked above this, so it counts even if the renderer consumes the event; other
      // consumed events never reach the input.
      if (_renderer->handleEvent(event)) continue;
      _input.handleEvent(event);
    }
  }
  // Done after the events, so a resize among them already applies to the coming frame.
  updateViewport();
  return !_quit;
}
