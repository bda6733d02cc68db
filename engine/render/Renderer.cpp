// Renderer.cpp: window and offscreen backends, the frame cycle and the caches.
#include "render/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace engine {

namespace {
Renderer* gCurrent = nullptr;
}

Renderer::Renderer() = default;

Renderer::~Renderer() { shutdown(); }

Renderer* Renderer::getInstance() { return gCurrent; }

bool Renderer::init(const RendererConfig& config) {
  shutdown();
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
    log("RENDER", "SDL_image lacks PNG or JPEG: %s", IMG_GetError());
  }
  bool opened = (!config.headless && openWindow(config)) || openOffscreen(config);
  if (!opened) return false;
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _canvas = std::make_unique<Canvas>(_renderer);
  _textures = std::make_unique<TextureCache>(_renderer);
  _texts = std::make_unique<TextCache>(_renderer, _fonts);
  _pictureSizes = std::make_unique<TexturePictureSizes>(*_textures);
  PictureSizes::set(_pictureSizes.get());
  openFont(config);
  updateViewport(config.designWidth, config.designHeight, config.policy);
  gCurrent = this;
  return true;
}

bool Renderer::openWindow(const RendererConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("RENDER", "no display (%s); drawing offscreen", SDL_GetError());
    return false;
  }
  _videoInitialised = true;
  _window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.outputWidth,
                             config.outputHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (_window) {
    // No vsync: a present that waits for the display would stop the frame loop's input
    // sampling for most of a frame; the loop paces the frames itself (platform/Application.h).
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    // Some displays (Xvfb, remote X) have no accelerated renderer; the window's software one still works.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) {
    log("RENDER", "window not opened (%s); drawing offscreen", SDL_GetError());
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _videoInitialised = false;
    return false;
  }
  SDL_StopTextInput();  // SDL starts it with the video; text fields switch it on while they have the focus
  return true;
}

bool Renderer::openOffscreen(const RendererConfig& config) {
  int w = std::max(config.outputWidth, 1), h = std::max(config.outputHeight, 1);
  _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) {
    log("RENDER", "offscreen renderer not created: %s", SDL_GetError());
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    return false;
  }
  return true;
}

void Renderer::openFont(const RendererConfig& config) {
  auto faces = FontLocator::resolve(config.fontOption);
  if (faces && _fonts.open(*faces)) {
    FontMetrics::set(&_metrics);
    return;
  }
  log("RENDER", "no usable font: text will not be drawn");
}

void Renderer::shutdown() {
  if (gCurrent == this) gCurrent = nullptr;
  if (FontMetrics* installed = &FontMetrics::get(); installed == &_metrics) FontMetrics::set(nullptr);
  if (PictureSizes::get() == _pictureSizes.get()) PictureSizes::set(nullptr);
  _pictureSizes.reset();
  // Textures belong to the SDL renderer: drop them first.
  _texts.reset();
  _textures.reset();
  _canvas.reset();
  _fonts.close();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  _renderer = nullptr;
  if (_surface) SDL_FreeSurface(_surface);
  _surface = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
  if (_videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  _videoInitialised = false;
}

void Renderer::setDesignResolution(float width, float height, ResolutionPolicy policy) {
  updateViewport(width, height, policy);
}

void Renderer::updateViewport() {
  updateViewport(_viewport.designWidth(), _viewport.designHeight(), _viewport.policy());
}

void Renderer::updateViewport(float designWidth, float designHeight, ResolutionPolicy policy) {
  int w = 0, h = 0;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  _viewport = Viewport(designWidth, designHeight, w, h, policy);
}

bool Renderer::handleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
    toggleFullscreen();
    return true;
  }
  return false;
}

// SDL's desktop full screen is a request to the window manager. Without one (no frame
// around the window) the window would stay as it is while SDL reports the display's
// size, so then the window covers the display by itself, and gets its size and place
// back on the way out. A window manager keeps and restores the place itself.
void Renderer::toggleFullscreen() {
  if (!_window) return;
  const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(_window, &top, &left, &bottom, &right) == 0 &&
                        (top | left | bottom | right) != 0;
    SDL_Rect display{};
    _coverDisplay = !framed && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(_window), &display) == 0;
    if (_coverDisplay) {
      SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
      SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
      SDL_SetWindowPosition(_window, display.x, display.y);
      SDL_SetWindowSize(_window, display.w, display.h);
    }
  }
  if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log("RENDER", "full screen not toggled: %s", SDL_GetError());
  }
  const bool nowFull = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (_coverDisplay && !nowFull) {
    SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
    SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    _coverDisplay = false;
  }
}

Canvas& Renderer::beginFrame(Rgba clearColor) {
  updateViewport();
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  PixelRect area = _viewport.designArea();
  SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);  // a plain fill, no per-pixel blend
  SDL_RenderFillRect(_renderer, &rect);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _canvas->begin(_viewport);
  return *_canvas;
}

void Renderer::endFrame() {
  _canvas->end();
  SDL_RenderFlush(_renderer);
  if (_capture.hasRequests()) _capture.fulfil(_renderer, _viewport.designArea());
  if (_window) SDL_RenderPresent(_renderer);
  ++_frames;
}

TextImage Renderer::textImage(const std::string& utf8, float fontSize, Rgba color, float wrapWidth,
                              TextHAlignment align) {
  float pixelsPerUnit = std::max(_viewport.scaleY(), 0.01f);
  int pixelSize = static_cast<int>(std::lround(fontSize * pixelsPerUnit));
  int wrapPixels = wrapWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(wrapWidth * pixelsPerUnit))) : 0;
  const Texture* texture = _texts ? _texts->get(utf8, pixelSize, color, wrapPixels, align) : nullptr;
  if (!texture) return {};
  float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  return {texture, static_cast<float>(texture->width()) * unitsPerPixel,
          static_cast<float>(texture->height()) * unitsPerPixel};
}

void Renderer::purgeCaches() {
  if (_textures) _textures->purge();
  if (_texts) _texts->purge();
}

void Renderer::captureNextFrame(const std::string& filename, ScreenCapture::Callback done) {
  _capture.request(filename, std::move(done));
}

SDL_Surface* Renderer::readFrame() { return ScreenCapture::readPixels(_renderer, _viewport.designArea()); }

}  // namespace engine
