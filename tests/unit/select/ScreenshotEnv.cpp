// ScreenshotEnv.cpp: the offscreen renderer, the demo catalogue and the saved frames.
#include "ScreenshotEnv.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "base/Director.h"
#include "base/Scene.h"
#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "support/GameRun.h"
#include "support/TestPaths.h"
#include "ui/WidgetDrawing.h"

// Sets up an offscreen screen for picture tests and takes it down again. SetUp picks the output
// folder, starts a headless renderer, attaches the drawer to the director and loads the demo
// catalogue. Tests then run a scene and call capture, which advances it, reads the frame back and
// writes a PNG.
void ScreenshotEnv::SetUp() {
  SelectTestEnv::SetUp();
  const char* target = std::getenv("KORUMELI_SCREENSHOT_DIR");
  out = target ? target : testing_support::makeTempDir("select-shots");
  std::filesystem::create_directories(out);
  engine::RendererConfig config;
  config.headless = true;
  ASSERT_TRUE(renderer.init(config));
  engine::WidgetDrawing::install(drawer);
  drawer.install(*engine::Director::getInstance());
  loadDemoCatalogue();
}

void ScreenshotEnv::TearDown() {
  // The drawer holds a reference to the renderer, so it is detached first and the renderer shuts
  // down last, after the base teardown.
  drawer.uninstall();
  SelectTestEnv::TearDown();
  renderer.shutdown();
}

void ScreenshotEnv::loadDemoCatalogue() {
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  const std::string content = testing_support::buildPath("content/");
  ASSERT_TRUE(CatalogueReader::read(testing_support::readText(content + "configs/configs.json")));
  std::filesystem::create_directories(dir + "/korumeli");
  for (const char* folder : {"music-image", "artist-image"})
    std::filesystem::copy(content + folder, dir + "/korumeli/" + folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
  MusicNode::setup();
}

SDL_Surface* ScreenshotEnv::capture(const std::string& fileName) {
  runFrames(40);
  SDL_Surface* frame = renderer.readFrame();
  // The save result is not checked; a null frame skips the save and reaches the caller.
  if (frame) IMG_SavePNG(frame, (out + "/" + fileName + ".png").c_str());
  return frame;
}

engine::Node* ScreenshotEnv::runningLayer() {
  return engine::Director::getInstance()->getRunningScene()->getChildren().at(0);
}
