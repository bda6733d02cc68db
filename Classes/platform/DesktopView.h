// DesktopView.h: the game's view on a desktop: the SDL window named "korumeli" (or
// the offscreen surface of a headless run), the scene drawer with the widget
// drawers, and the desktop input turned into touches, keys and lifecycle events.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "input/DesktopInput.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"

class DesktopView {
 public:
  using LifecycleSink = std::function<void(engine::InputAction action)>;

  DesktopView();
  ~DesktopView();

  // False when neither a window nor the offscreen surface could be made.
  bool open(bool headless, const std::string& fontOption, const std::string& laneKeys, LifecycleSink lifecycle);
  void close();

  // Once before each frame: SDL events become input. False when the window was closed.
  bool pump();

  engine::Renderer& renderer() { return *_renderer; }
  engine::SceneDrawer& drawer() { return *_drawer; }
  engine::DesktopInput& input() { return _input; }
  bool isHeadless() const { return _renderer && _renderer->isHeadless(); }

 private:
  void updateViewport();

  std::unique_ptr<engine::Renderer> _renderer;
  std::unique_ptr<engine::SceneDrawer> _drawer;
  engine::DesktopInput _input;
  LifecycleSink _lifecycle;
  bool _quit = false;
};
