// ScreenCapture.cpp: frame read-back with SDL_RenderReadPixels and PNG writing with SDL_image.
#include "render/ScreenCapture.h"

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// A sink for SDL_image that collects the PNG in memory, so the file is then written as a
// whole through FileUtils, every write checked: a full disk fails the capture instead
// of leaving a cut-off picture reported as written.
std::vector<uint8_t>* sinkBytes(SDL_RWops* rw) { return static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1); }

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  const auto* begin = static_cast<const uint8_t*>(data);
  sinkBytes(rw)->insert(sinkBytes(rw)->end(), begin, begin + size * count);
  return count;
}

Sint64 sinkSize(SDL_RWops* rw) { return static_cast<Sint64>(sinkBytes(rw)->size()); }

// Writes always append: only "where is the end" can be answered.
Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  return offset == 0 && whence != RW_SEEK_SET ? sinkSize(rw) : -1;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

bool encodePng(SDL_Surface* surface, std::vector<uint8_t>* bytes) {
  SDL_RWops* sink = SDL_AllocRW();
  if (!sink) return false;
  sink->size = sinkSize;
  sink->seek = sinkSeek;
  sink->read = sinkRead;
  sink->write = sinkWrite;
  sink->close = sinkClose;
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->hidden.unknown.data1 = bytes;
  return IMG_SavePNG_RW(surface, sink, 1) == 0;
}

}  // namespace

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
  std::vector<uint8_t> bytes;
  bool ok = encodePng(surface, &bytes);
  SDL_FreeSurface(surface);
  if (!ok) {
    log("RENDER", "capture: %s not encoded: %s", path.c_str(), IMG_GetError());
    return false;
  }
  ok = FileUtils::getInstance()->writeDataToFile(bytes, path);  // logs the reason itself
  if (!ok) log("RENDER", "capture: %s not written", path.c_str());
  return ok;
}

}  // namespace engine
