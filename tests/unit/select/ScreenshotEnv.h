// ScreenshotEnv.h: the select tests' environment drawing offscreen: the headless renderer
// and scene drawer, the demo catalogue with its jackets and artist pictures, and frames
// saved as PNG files to KORUMELI_SCREENSHOT_DIR when it is set (for looking at them),
// else to a temporary folder.
#pragma once

#include <SDL.h>

#include <string>

#include "SelectTestEnv.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"

class ScreenshotEnv : public SelectTestEnv {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The demo content's catalogue read, its pictures in the data directory, the tree built.
  void loadDemoCatalogue();
  // Runs 40 frames, saves the last as out/fileName.png and returns it (the caller frees it);
  // null when no frame could be read.
  SDL_Surface* capture(const std::string& fileName);
  static engine::Node* runningLayer();

  engine::Renderer renderer;
  engine::SceneDrawer drawer{renderer};
  std::string out;
};
