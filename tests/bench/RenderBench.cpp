// RenderBench.cpp: one offscreen 960 × 540 frame of a busy screen: 300 picture
// nodes at their picture's size (every tenth turned), 40 text labels and a
// tilted road seen through the perspective camera, drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Scene.h"
#include "base/Sprite.h"
#include "render/SceneDrawer.h"

namespace {

using namespace engine;

// A label drawn by a content drawer until the widgets' text label is drawn natively.
struct BenchLabel : Node {
  std::string text;
};

// Paints a 48 × 48 picture in memory, with a 32 × 32 square inside an 8 pixel border. SDL_FillRect
// writes pixels without blending, so the square keeps its alpha of 200 over the opaque ground. The
// caller must free the surface.
SDL_Surface* makePicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 232, 184, 48, 255));
  SDL_Rect inner{8, 8, 32, 32};
  SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 48, 200, 232, 200));
  return s;
}

Scene* buildScene() {
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(16, 24, 48, 255)));
  for (int i = 0; i < 300; ++i) {
    Sprite* sprite = Sprite::create("bench.png");
    // Thirty columns by ten rows: the last sprite, i = 299, is in column 29 and row 9, at (900,
    // 472).
    sprite->setPosition(static_cast<float>(30 + (i % 30) * 30), static_cast<float>(40 + (i / 30) * 48));
    // The added 10 keeps each chosen sprite really turned: i = 0 gives 10 degrees, i = 10 gives
    // 40, i = 20 gives 70.
    if (i % 10 == 0) sprite->setRotation(static_cast<float>(i % 7) * 10.0f + 10.0f);
    scene->addChild(sprite);
  }
  for (int i = 0; i < 40; ++i) {
    auto* label = new BenchLabel();
    label->init();
    label->autorelease();
    // The number makes all 40 texts differ, from 0 to 39000.
    label->text = "スコア " + std::to_string(1000 * i) + " Combo";
    label->setPosition(static_cast<float>(20 + (i % 4) * 240), static_cast<float>(20 + (i / 4) * 50));
    scene->addChild(label);
  }
  Sprite* road = Sprite::create("bench.png");
  // Anchored at the middle of its bottom edge, the 960 wide road spans the frame when placed at x
  // = 480, y = 0.
  road->setAnchorPoint(Vec2(0.5f, 0.0f));
  road->setContentSize(Size(960, 3072));
  road->setPosition(480, 0);
  road->setRotation3D(Vec3(-55, 0, 0));
  // The mask must name the same flag as the camera created below, which ties the road to that
  // camera.
  road->setCameraMask(static_cast<unsigned short>(CameraFlag::USER2));
  scene->addChild(road, -1);
  float zEye = Director::getInstance()->getZEye();
  Camera* camera = Camera::createFacingScreen(Size(960, 540), zEye, CameraFlag::USER2);
  camera->setDepth(20);
  scene->addChild(camera);
  return scene;
}

void BM_RenderFrameOffscreen(benchmark::State& state) {
  Renderer renderer;
  RendererConfig config;
  config.headless = true;
  if (!renderer.init(config)) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  SDL_Surface* picture = makePicture();
  renderer.textures().add("bench.png", picture);
  SDL_FreeSurface(picture);
  SceneDrawer drawer(renderer);
  // Returns true only for a label it has painted, and false for other nodes, which it leaves
  // alone.
  drawer.addContentDrawer([](Node& node, NodePainter& painter) {
    auto* label = dynamic_cast<BenchLabel*>(&node);
    if (!label) return false;
    painter.drawText(label->text, 20, Color4B::WHITE, 0, 0);
    return true;
  });
  Director* director = Director::getInstance();
  director->runWithScene(buildScene());
  director->mainLoop(1.0f / 60);  // enters the scene, registers its camera
  Scene* scene = director->getRunningScene();
  // Only the draw is timed. The director is not stepped here, so each iteration draws the same
  // unchanged scene.
  for (auto _ : state) drawer.drawFrame(scene);
  // The director ends and the pool drains while the renderer and drawer, both locals of this
  // function, still exist.
  director->end();
  AutoreleasePool::getInstance().drain();
}

}  // namespace

BENCHMARK(BM_RenderFrameOffscreen)->Unit(benchmark::kMillisecond);
