// GameApp.cpp: launch in its fixed order, the per-frame pump (input, headless
// sound, script), background and foreground.
#include "platform/GameApp.h"

#include <cstdio>
#include <filesystem>

#include "BuildSettings.h"
#include "base/Director.h"
#include "platform/ContentServer.h"
#include "platform/FileUtils.h"
#include "platform/FirebaseManager.h"
#include "base/MainThreadQueue.h"
#include "render/DesktopBackend.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/ScriptRunner.h"
#include "scenes/LogoScene.h"
#include "sound/Sound.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"

namespace {

// Resource roots: the hand-written files of the source tree, then the generated ones of the build.
std::vector<std::string> resourceRoots() {
  std::vector<std::string> roots;
  for (const char* root : {build_settings::SOURCE_RESOURCES_DIR, build_settings::BUILD_RESOURCES_DIR}) {
    if (*root && std::filesystem::is_directory(root)) roots.emplace_back(root);
  }
  return roots;
}

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() {
  if (_view) _view->stop();
}

void GameApp::addOptions(engine::CommandLine& commandLine) {
  engine::DesktopBackend::addOptions(commandLine);
  commandLine.addOption("script", "FILE", "act the input script FILE on the game (see docs/scripting.md)");
}

int GameApp::runGame(const engine::AppOptions& options) {
  int code = run(options);
  return _exitCode != 0 ? _exitCode : code;
}

bool GameApp::applicationDidFinishLaunching() {
  const engine::AppOptions& options = getOptions();
  engine::Director* director = engine::Director::getInstance();
  setupFiles();

  // 1. The view: the window named "korumeli", or the offscreen surface.
  _view = std::make_unique<engine::DesktopBackend>();
  if (!_view->start(*this, options)) {
    std::fprintf(stderr, "korumeli: no window and no offscreen surface could be made, or a bad --screenshot\n");
    return false;
  }
  startFrameWork();

  // 2. Frame interval.
  director->setAnimationInterval(1.0 / 60.0);
  // 3..4. Content server and the ad and analytics service.
  ContentServer::setBaseUrl(options.contentUrl);
  FirebaseManager::getInstance()->init(FirebaseManager::getAdAppId());
  // 5. Design resolution, the whole area letterboxed.
  director->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::SHOW_ALL);
  // 6..8. Sound engine, the common effects, the button sound.
  setupSound();
  if (!setupScript()) return false;
  // 9. The first screen.
  director->runWithScene(LogoScene::createScene());
  return true;
}

void GameApp::setupFiles() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->createDirectory(files->getWritablePath());
  std::vector<std::string> roots = resourceRoots();
  for (const std::string& root : roots) files->addSearchPath(root);
  // Layouts name their pictures and parts relative to "res"; the shared pictures are also
  // asked for by their bare names.
  for (const std::string& root : roots) files->addSearchPath(root + "/res");
  for (const std::string& root : roots) files->addSearchPath(root + "/resources");
}

void GameApp::setupSound() {
  const sound_info_t format{48000, 16, 2};
  // Headless runs keep sound time on the virtual clock: one frame's worth is rendered per frame.
  sound::Sound::getInstance()->initialize(&format, getOptions().headless ? sound::E_SOUND_DEVICE_VIRTUAL
                                                                        : sound::E_SOUND_DEVICE_SDL);
  SoundManager* sounds = SoundManager::getInstance();
  sounds->registSe("point", "se/point.ogg", 60);
  sounds->registSe("rank", "se/rank.ogg", 80);
  sounds->registSe("clear", "se/clear.ogg", 80);
  sounds->registSe("button", "se/button.ogg", 60);
  engine::Button::setDefaultClickHandler([](engine::Button*) { SoundManager::getInstance()->playSe("button"); });
}

bool GameApp::setupScript() {
  const std::string file = getOptions().getGameOption("script");
  if (file.empty()) return true;
  _script = std::make_unique<ScriptRunner>();
  std::string error;
  if (!_script->load(file, error)) {
    std::fprintf(stderr, "script %s\n", error.c_str());
    _exitCode = 1;
    return false;
  }
  ScriptRunner::Hooks hooks;
  hooks.key = [this](const std::string& name, bool pressed) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    _view->input().handleEvent(event);
  };
  hooks.screenshot = [this](const std::string& path, std::function<void(bool)> done) {
    std::string absolute = std::filesystem::absolute(path).string();
    _view->renderer().captureNextFrame(absolute, [done](bool ok, const std::string&) { done(ok); });
    return true;
  };
  hooks.quit = [this](int code) {
    if (code != 0) _exitCode = code;
    quit();
  };
  _script->setHooks(std::move(hooks));
  return true;
}

// Work for the start of every frame, before the screens update: a function on the
// main-thread queue that posts itself again (the queue runs once per frame, and
// not at all while the frame loop stands still in the background).
void GameApp::startFrameWork() {
  engine::MainThreadQueue::getInstance().post([this] {
    frameWork();
    startFrameWork();
  });
}

void GameApp::frameWork() {
  if (getOptions().headless) {
    if (sound::SoundDeviceVirtual* device = sound::Sound::getInstance()->getVirtualDevice()) device->renderForTime(1, 60);
  }
  if (_script) _script->step();
}

void GameApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  sound::Sound::getInstance()->pause();
}

void GameApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  sound::Sound::getInstance()->resume();
}
