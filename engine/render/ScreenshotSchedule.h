// ScreenshotSchedule.h: frames to save as PNG files, from `--screenshot FRAME:PATH`
// (repeatable). Frames are numbered from 1, the first frame drawn.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class Renderer;

class ScreenshotSchedule {
 public:
  // "FRAME:PATH" with FRAME a positive whole number and a non-empty PATH; false with a log line.
  bool add(const std::string& spec);
  bool empty() const { return _shots.empty(); }
  size_t pending() const { return _shots.size(); }

  // Before a frame is drawn: asks the renderer to capture it if it is listed.
  // Each capture logs where it was saved, or that it failed.
  void beforeFrame(Renderer& renderer);

 private:
  std::multimap<unsigned long, std::string> _shots;  // frame -> path
};

}  // namespace engine
