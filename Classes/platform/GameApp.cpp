// GameApp.cpp: launch in its fixed order, the two ways in (the screens from the
// logo, or one music's play at once), the per-frame work (headless sound, freeing
// released sounds, the script), background, foreground and shutdown.
#include "platform/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Director.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "data/LaneBindings.h"
#include "data/PlayerSettings.h"
#include "desktop/DesktopBackend.h"
#include "library/ImportFolderScan.h"
#include "platform/ContentServer.h"
#include "platform/DataLocation.h"
#include "platform/FileUtils.h"
#include "platform/FirebaseManager.h"
#include "platform/HttpClient.h"
#include "platform/Localization.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/ScriptRunner.h"
#include "scenes/CommonDialog.h"
#include "scenes/LinkFailureDialog.h"
#include "scenes/LibraryImports.h"
#include "scenes/LogoScene.h"
#include "scenes/ResultScene.h"
#include "scenes/SelectScene.h"
#include "scenes/SelectSceneFactory.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/HeadlessPlay.h"
#include "scenes/game/MusicGameData.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundManager.h"
#include "sound/SoundNodePool.h"
#include "ui/Button.h"

namespace {

// A whole number in [low, high]; false for anything else.
bool parseInt(const std::string& text, long low, long high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// Until a play places them on its tilted road, the lane keys press on the lanes of a flat one.
void placeRestingLaneKeys(engine::DesktopInput& input) {
  static_assert(PlayFieldGeometry::LANE_COUNT == engine::LaneKeys::kLaneCount);
  engine::DesktopInput::LanePoints points;
  for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) {
    points[k] = {PlayFieldGeometry::restingLaneX(k), PlayFieldGeometry::RESTING_LANE_Y};
  }
  input.setLanePoints(points);
}

constexpr const char* kPlayFailedTitle = N_("プレイ");
constexpr const char* kPlayFailedMessage =
    N_("楽曲データを読み込めませんでした。\n通信環境をご確認のうえ、もう一度お試しください。");
constexpr const char* kNoDifficultyMessage = N_("この楽曲にはこの難易度の譜面がありません。\n別の難易度をお選びください。");
constexpr const char* kLocalFilesMessage =
    N_("取り込んだ楽曲のファイルが見つからないか、壊れています。\nもう一度取り込んでください。");

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() { shutdown(); }

void GameApp::registerOptions(engine::CommandLine& commandLine) {
  using engine::CommandLine;
  commandLine.setDefaultContentDir(DataLocation::contentDir());
  engine::DesktopBackend::addOptions(commandLine);
  commandLine.addOption("script", "FILE", "act the input script FILE on the game (see docs/scripting.md)");
  commandLine.addOption("music", "ID", "play this music at once, print its result and exit (headless too)",
                        {CommandLine::wholeNumber(0, 2147483647L).accepts, "a music id (a whole number)"});
  commandLine.addOption("difficulty", "1|2", "difficulty of --music: 1 normal (default), 2 hard",
                        {CommandLine::wholeNumber(1, 2).accepts, "1 or 2"});
  commandLine.addOption("autoplay", "", "the game presses every note itself");
  commandLine.addOption("offset-autoplay", "MS", "shift every autoplay touch by MS milliseconds",
                        CommandLine::wholeNumber(-10000, 10000));
  commandLine.addOption("record-wav", "PATH", "with --headless: write everything the sound engine mixes to a WAVE file");
  commandLine.addOption("verbose", "", "print the log's trace lines here too (they always go to korumeli.log)");
}

// A window always; headless runs draw only when something looks at the frames,
// so a headless play of one music runs as fast as the play itself.
bool GameApp::wantsView() const {
  const engine::AppOptions& options = getOptions();
  return !options.headless || options.hasGameOption("script") ||
         options.hasGameOption(engine::DesktopBackend::kScreenshotOption);
}

bool GameApp::applicationDidFinishLaunching() {
  // The application has already given --data-dir and --ca-file to the files and the HTTP client.
  const engine::AppOptions& options = getOptions();
  engine::Director* director = engine::Director::getInstance();
  engine::setLogVerbose(options.hasGameOption("verbose"));
  NativeBridgeAndroid::startLogFile();
  setupFiles();
  setupLanguage();
  // New sets dropped into the data directory's import folder come in off the main thread,
  // and show in the browser once they are in.
  _imports = std::make_unique<LibraryImports>();
  _importScan = std::make_unique<library::ImportFolderScan>();
  _importScan->start(engine::FileUtils::getInstance()->getWritablePath(), [this](const library::import_summary_t& done) {
    if (done.importedCharts == 0) return;
    engine::Scheduler::performFunctionInMainThread([this] {
      if (_imports) _imports->libraryChanged();
    });
  });
  // 1. The view: the window titled "Korumeli", or the offscreen surface.
  if (wantsView()) {
    if (!_engine->startView(*this, options)) {
      std::fprintf(stderr, "korumeli: no window and no offscreen surface could be made, or a bad --screenshot\n");
      _exitCode = 1;
      return false;
    }
    placeRestingLaneKeys(_engine->view()->input());
    LaneBindings::apply();  // the stored keys and controller controls
    _engine->view()->input().setDropSink([this](const std::vector<std::string>& paths) { _imports->drop(paths); });
  }
  // 2. Frame interval.
  director->setAnimationInterval(1.0 / 60.0);
  // 3..4. The content server and the ad and analytics service.
  ContentServer::setBaseUrl(options.contentUrl);
  FirebaseManager::getInstance()->init(FirebaseManager::getAdAppId());
  // 5. Design resolution, the whole area letterboxed.
  director->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::SHOW_ALL);
  // 6..8. Sound engine, the common effects, the button sound.
  setupSound();
  startFrameWork();
  // 9. The first screen.
  if (options.hasGameOption("music")) return startHeadlessPlay();
  if (!setupScript()) return false;
  installPlayEnvironment();
  LinkFailureDialog::install();
  director->runWithScene(LogoScene::createScene());
  return true;
}

void GameApp::setupFiles() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->createDirectory(files->getWritablePath());
  std::vector<std::string> roots = DataLocation::resourceRoots();
  for (const std::string& root : roots) NativeBridgeAndroid::log("DATA: resources from %s", root.c_str());
  for (const std::string& root : roots) files->addSearchPath(root);
  // Layouts name their parts relative to "res"; the shared pictures are also asked for by their bare names.
  for (const std::string& root : roots) files->addSearchPath(root + "/res");
  for (const std::string& root : roots) files->addSearchPath(root + "/resources");
}

void GameApp::setupLanguage() {
  Localization::installLayoutHook();
  Localization::getInstance()->choose(PlayerSettings::getInstance()->getLanguage());
  NativeBridgeAndroid::log("LOCALE: texts in \"%s\"", Localization::getInstance()->getLanguage().c_str());
}

void GameApp::setupSound() {
  const sound_info_t format{48000, 16, 2};
  // Headless runs keep sound time on the virtual clock: one frame's worth is mixed per frame.
  sound::Sound::getInstance()->initialize(&format, getOptions().headless ? sound::E_SOUND_DEVICE_VIRTUAL
                                                                        : sound::E_SOUND_DEVICE_SDL);
  _soundStarted = true;
  if (const std::string wav = getOptions().getGameOption("record-wav"); !wav.empty()) {
    sound::SoundDeviceVirtual* device = sound::Sound::getInstance()->getVirtualDevice();
    if (!device || !device->startWavOutput(wav)) NativeBridgeAndroid::log("SOUND: cannot write %s", wav.c_str());
  }
  registerCommonSounds();
}

void GameApp::registerCommonSounds() {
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
    // The renderer's keys (F11) first, as for a key from the keyboard.
    if (!_engine->view()->renderer().handleEvent(event)) _engine->view()->input().handleEvent(event);
  };
  hooks.screenshot = [this](const std::string& path, std::function<void(bool)> done) {
    std::string absolute = std::filesystem::absolute(path).string();
    _engine->view()->renderer().captureNextFrame(absolute, [done](bool ok, const std::string&) { done(ok); });
    return true;
  };
  hooks.window = [this](int& width, int& height, bool& fullscreen) {
    SDL_Window* window = _engine->view()->renderer().window();
    if (!window) return false;
    SDL_GetWindowSize(window, &width, &height);
    fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    return true;
  };
  hooks.quit = [this](int code) {
    if (code != 0) _exitCode = code;
    quit();
  };
  _script->setHooks(std::move(hooks));
  return true;
}

bool GameApp::startHeadlessPlay() {
  const engine::AppOptions& options = getOptions();
  HeadlessPlay::options_t play;
  play.contentUrl = options.contentUrl;
  play.autoplay = options.hasGameOption("autoplay");
  std::string reason;
  if (!parseInt(options.getGameOption("music"), 0, 2147483647L, &play.musicId)) {
    reason = "--music needs a music id";
  } else if (options.hasGameOption("difficulty") &&
             !parseInt(options.getGameOption("difficulty"), 1, 2, &play.difficulty)) {
    reason = "--difficulty needs 1 or 2";
  } else if (options.hasGameOption("offset-autoplay") &&
             !parseInt(options.getGameOption("offset-autoplay"), -10000, 10000, &play.autoplayOffsetMs)) {
    reason = "--offset-autoplay needs milliseconds from -10000 to 10000";
  }
  if (!reason.empty()) {
    std::printf("error %s\n", reason.c_str());
    _exitCode = 1;
    quit();
    return true;
  }
  _play = std::make_unique<HeadlessPlay>(play, [this](int exitCode) {
    _exitCode = exitCode;
    quit();
  });
  _play->start();
  return true;
}

// Plays started from the screens: the result screen after a finished play, the
// select screen after retry or exit, and a dialog when the play cannot start.
void GameApp::installPlayEnvironment() {
  auto leave = [](const std::string& next) {
    engine::Director::getInstance()->replaceScene(next == "result" ? ResultScene::createScene()
                                                                   : SelectSceneFactory::createScene());
  };
  auto refuse = [](const std::string& reason) {
    // A package that opened but lacks the chosen difficulty, or a local music's files: the
    // connection is not to blame. For the files the reason names the one at fault.
    std::string message = tr(kPlayFailedMessage);
    if (reason == MusicGameData::NO_CHART_FOR_DIFFICULTY) {
      message = tr(kNoDifficultyMessage);
    } else if (const std::string_view local = MusicGameData::LOCAL_FILES_UNUSABLE; reason.starts_with(local)) {
      const size_t detail = std::min(reason.size(), local.size() + 2);  // after ": "
      message = tr(kLocalFilesMessage) + "\n(" + reason.substr(detail) + ")";
    }
    NativeBridgeAndroid::log("PLAY: cannot start: %s", reason.c_str());
    // After the scene change that may still be pending, so the dialog lands on the screen shown.
    engine::Scheduler::performFunctionInMainThread([message] {
      CommonDialog::open(engine::Director::getInstance()->getRunningScene(), CommonDialog::SINGLE, tr(kPlayFailedTitle),
                         message, [](CommonDialog::RESULT) {
                           engine::Director::getInstance()->replaceScene(SelectSceneFactory::createScene());
                         });
    });
  };
  _environment = std::make_shared<GamePlayEnvironment>(ContentServer::getBaseUrl(), leave, refuse);
  GameScene::setEnvironment(_environment);
  const bool autoplay = getOptions().hasGameOption("autoplay");
  int offset = 0;
  parseInt(getOptions().getGameOption("offset-autoplay"), -10000, 10000, &offset);
  SelectScene::setPlaySceneFactory([autoplay, offset] {
    engine::Scene* scene = GameScene::createScene();
    if (autoplay && GameScene::getInstance()) GameScene::getInstance()->setAutoPlay(offset);
    return scene;
  });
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
    // The music is mixed by the frame's time, so the play clock follows the virtual frame clock exactly.
    if (sound::SoundDeviceVirtual* device = sound::Sound::getInstance()->getVirtualDevice()) {
      const double interval = engine::Director::getInstance()->getAnimationInterval();
      device->renderForTime(1, static_cast<int64_t>(1.0 / interval + 0.5));
    }
  }
  // The sources the audio thread let go of are freed here, outside its blocks.
  sound::SoundNodePool::getInstance()->freeSweptNodes();
  if (_imports) _imports->step();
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

int GameApp::finishRun() {
  if (_play && !_play->isDone()) _play->abandon();
  if (_script && !_script->isFinished() && getOptions().frames > 0) {
    std::fprintf(stderr, "script: the run stopped (--frames) before the script ended\n");
    _exitCode = 1;
  }
  return _exitCode;
}

void GameApp::shutdown() {
  LinkFailureDialog::uninstall();  // a browser that ends later reports to nobody
  _importScan.reset();  // waits for the set it is on
  _imports.reset();     // the same for a drop's import
  _play.reset();
  GameScene::setEnvironment(nullptr);
  SelectScene::setPlaySceneFactory(nullptr);
  _engine->stopView();
  if (!GameScene::waitForLoaders(10000)) {
    // A loader still uses the sound engine and the engine's services: leave them to the exit.
    (void)_engine.release();
    return;
  }
  _engine->http().shutdown();
  // Hand-offs and answers that came too late never run; what they hold (screens among
  // it) goes now, before the sound engine and the caches.
  engine::MainThreadQueue::getInstance().discard();
  if (_soundStarted) {
    sound::Sound::getInstance()->finalize();
    SoundManager::releaseInstance();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    _soundStarted = false;
  }
}
