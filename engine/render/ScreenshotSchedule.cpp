// ScreenshotSchedule.cpp: parsing of screenshot requests and their capture.
#include "render/ScreenshotSchedule.h"

#include <charconv>
#include <filesystem>

#include "base/Log.h"
#include "render/Renderer.h"

namespace engine {

// Turns FRAME:PATH requests into captures: add parses and stores them by frame number, and
// beforeFrame hands those due to the renderer and then drops them.
bool ScreenshotSchedule::add(const std::string& spec) {
  size_t colon = spec.find(':');
  unsigned long frame = 0;
  const char* end = spec.data() + (colon == std::string::npos ? spec.size() : colon);
  auto [ptr, ec] = std::from_chars(spec.data(), end, frame);
  // The number must fill everything before the first colon: 12:a.png passes, while 12x:a.png stops
  // at x and 0:a.png fails on the zero.
  if (colon == std::string::npos || ec != std::errc() || ptr != end || frame == 0 || colon + 1 >= spec.size()) {
    log("RENDER", "--screenshot wants FRAME:PATH with a frame from 1, not \"%s\"", spec.c_str());
    return false;
  }
  // A relative path is taken from the working directory, as a shell user means it.
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(spec.substr(colon + 1), error);
  if (error) {
    log("RENDER", "--screenshot path \"%s\" is not usable", spec.c_str() + colon + 1);
    return false;
  }
  _shots.emplace(frame, path.string());
  return true;
}

void ScreenshotSchedule::beforeFrame(Renderer& renderer) {
  // The count is of frames already done, so a count of 0 means frame 1 is about to be drawn.
  unsigned long frame = static_cast<unsigned long>(renderer.frameCount()) + 1;
  auto [first, last] = _shots.equal_range(frame);
  for (auto it = first; it != last; ++it) {
    // The lambda copies frame because it may run after this method has returned.
    renderer.captureNextFrame(it->second, [frame](bool ok, const std::string& path) {
      if (ok) log("RENDER", "frame %lu saved to %s", frame, path.c_str());
      else log("RENDER", "frame %lu not saved to %s", frame, path.c_str());
    });
  }
  _shots.erase(first, last);
}

}  // namespace engine
