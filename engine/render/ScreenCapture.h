// ScreenCapture.h: saves the next rendered frame as a PNG file, then reports
// success and the path through the main-thread queue (at the next frame start).
// Main thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "render/Viewport.h"

namespace engine {

class ScreenCapture {
 public:
  using Callback = std::function<void(bool succeeded, const std::string& path)>;

  // A relative file name is placed in the writable directory; an absolute path is used as it is.
  void request(const std::string& filename, Callback done);
  bool hasRequests() const { return !_requests.empty(); }

  // Called by the renderer after a frame is drawn, before it is shown: saves
  // the area for every waiting request and queues their callbacks.
  void fulfil(SDL_Renderer* renderer, const PixelRect& area);

  // The area of the renderer's target as a PNG file (parent directories made); false with a log line.
  static bool savePng(SDL_Renderer* renderer, const PixelRect& area, const std::string& path);
  // The area's pixels as a new RGBA32 surface (caller frees); null on failure.
  static SDL_Surface* readPixels(SDL_Renderer* renderer, const PixelRect& area);

 private:
  struct Request {
    std::string path;
    Callback done;
  };
  std::vector<Request> _requests;
};

}  // namespace engine
