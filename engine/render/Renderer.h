// Renderer.h: the SDL2 drawing backend: a resizable window with an accelerated
// renderer that presents at once (no vsync), or offscreen a software renderer on
// a surface (for --headless and when there is no display). Owns the canvas of each frame, the
// picture, font and text caches and the screen capture; installs the SDL_ttf
// font metrics and the picture sizes while it runs. Main thread only.
//
//   beginFrame(clear) -> Canvas& ... draw ... -> endFrame()   once per frame
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "render/Canvas.h"
#include "render/FontCache.h"
#include "render/ScreenCapture.h"
#include "render/TextCache.h"
#include "render/TextureCache.h"
#include "render/TexturePictureSizes.h"
#include "render/TtfFontMetrics.h"
#include "render/Viewport.h"

namespace engine {

struct RendererConfig {
  bool headless = false;         // offscreen even when a display exists
  // Initial window size, or the offscreen surface's size (pixels): one pixel per design unit.
  int outputWidth = static_cast<int>(kDefaultDesignWidth);
  int outputHeight = static_cast<int>(kDefaultDesignHeight);
  float designWidth = kDefaultDesignWidth;  // design resolution
  float designHeight = kDefaultDesignHeight;
  ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL;
  std::string fontOption;        // --font; empty: KORUMELI_FONT, the build setting, fontconfig
};

// A text rendered for drawing: its texture and its size in design units.
struct TextImage {
  const Texture* texture = nullptr;
  float width = 0.0f;
  float height = 0.0f;
};

class Renderer {
 public:
  static constexpr const char* kWindowTitle = "Korumeli";

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer that has been initialised and not shut down (null when none).
  static Renderer* getInstance();

  // False with a log line when neither a window nor the offscreen surface can be made.
  // A missing font is not fatal: text then draws nothing and widths use the fallback metrics.
  bool init(const RendererConfig& config);
  void shutdown();
  bool isHeadless() const { return _window == nullptr; }
  SDL_Window* window() const { return _window; }
  SDL_Renderer* sdlRenderer() const { return _renderer; }

  // Resolution and policy of the design area (the Director's); applied from the next frame.
  void setDesignResolution(float width, float height, ResolutionPolicy policy);
  const Viewport& viewport() const { return _viewport; }

  // F11 toggles full screen; returns true for events the renderer consumed.
  bool handleEvent(const SDL_Event& event);
  void toggleFullscreen();

  Canvas& beginFrame(Rgba clearColor);  // borders black, the design area in clearColor
  void endFrame();                      // captures, then shows the frame
  uint64_t frameCount() const { return _frames; }  // frames ended (or skipped) so far
  // Counts a frame that nobody looks at (offscreen, nothing to capture) without drawing it.
  void skipFrame() { ++_frames; }
  bool hasCaptureRequests() const { return _capture.hasRequests(); }

  TextureCache& textures() { return *_textures; }
  TextCache& texts() { return *_texts; }
  FontCache& fonts() { return _fonts; }
  // The text at fontSize design units, rendered at the output's pixel scale.
  TextImage textImage(const std::string& utf8, float fontSize, Rgba color, float wrapWidth = 0.0f,
                      TextHAlignment align = TextHAlignment::LEFT);
  void purgeCaches();  // textures and texts

  // The next frame ended is saved as a PNG (see ScreenCapture).
  void captureNextFrame(const std::string& filename, ScreenCapture::Callback done);
  // The design area of the frame drawn so far as an RGBA32 surface (caller frees); null on failure.
  SDL_Surface* readFrame();

 private:
  bool openWindow(const RendererConfig& config);
  bool openOffscreen(const RendererConfig& config);
  void openFont(const RendererConfig& config);
  void updateViewport();  // after the output's size changed
  void updateViewport(float designWidth, float designHeight, ResolutionPolicy policy);

  SDL_Window* _window = nullptr;
  SDL_Surface* _surface = nullptr;  // the offscreen target
  SDL_Renderer* _renderer = nullptr;
  bool _videoInitialised = false;
  SDL_Rect _windowed{};        // the window's place and size before it covered the display
  bool _coverDisplay = false;  // full screen without a window manager: the window covers the display
  Viewport _viewport;  // also keeps the design resolution and policy between output resizes
  std::unique_ptr<Canvas> _canvas;
  std::unique_ptr<TextureCache> _textures;
  std::unique_ptr<TextCache> _texts;
  std::unique_ptr<TexturePictureSizes> _pictureSizes;
  FontCache _fonts;
  TtfFontMetrics _metrics{_fonts};
  ScreenCapture _capture;
  uint64_t _frames = 0;
};

}  // namespace engine
