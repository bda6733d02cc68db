// ScreenCapture.cpp: frame read-back with SDL_RenderReadPixels and PNG writing with SDL_image.
#include "render/ScreenCapture.h"

#include <SDL_image.h>

#include <filesystem>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"

namespace engine {

void ScreenCapture::request(const std::string& filename, Callback done) {
  std::string path = filename;
  if (!std::filesystem::path(filename).is_absolute()) path = FileUtils::getInstance()->getWritablePath() + filename;
  _requests.push_back({path, std::move(done)});
}

void ScreenCapture::fulfil(SDL_Renderer* renderer, const PixelRect& area) {
  std::vector<Request> requests;
  requests.swap(_requests);
  for (Request& r : requests) {
    bool ok = savePng(renderer, area, r.path);
    if (r.done) {
      MainThreadQueue::getInstance().post([done = std::move(r.done), ok, path = r.path] { done(ok, path); });
    }
  }
}

SDL_Surface* ScreenCapture::readPixels(SDL_Renderer* renderer, const PixelRect& area) {
  if (area.w <= 0 || area.h <= 0) return nullptr;
  SDL_RenderFlush(renderer);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  SDL_Rect rect{area.x, area.y, area.w, area.h};
  if (SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool ScreenCapture::savePng(SDL_Renderer* renderer, const PixelRect& area, const std::string& path) {
  SDL_Surface* surface = readPixels(renderer, area);
  if (!surface) {
    log("RENDER", "capture: frame not read: %s", SDL_GetError());
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log("RENDER", "capture: %s not written: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
