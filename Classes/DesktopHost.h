// DesktopHost.h: the game's screen and input on a desktop: the renderer (a window,
// or offscreen for headless screenshots) drawing the running scene, the SDL events
// turned into touches and lane keys, and the frame's screenshots. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "input/DesktopInput.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"

class DesktopHost {
 public:
  DesktopHost();
  ~DesktopHost();

  // Opens the window (or the offscreen surface when headless) and takes over the
  // Director's drawing. screenshots: "FRAME:PATH" specs separated by commas.
  // False, with a log line, when nothing can be drawn on.
  bool open(bool headless, const std::string& font, const std::string& laneKeys, const std::string& screenshots);

  // Once per frame before it runs: the window's events (false when the window was closed).
  // lifecycle hears background, foreground and quit.
  bool pumpEvents(const std::function<void(engine::InputAction)>& lifecycle);

 private:
  engine::Renderer _renderer;
  std::unique_ptr<engine::SceneDrawer> _drawer;
  engine::DesktopInput _input;
  std::function<void(engine::InputAction)> _lifecycle;
  bool _open = false;
};
