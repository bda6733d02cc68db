// GameApp.cpp: launch (files, network, sound, design resolution) and the play run.
#include "GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BuildSettings.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/HeadlessPlay.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundManager.h"
#include "sound/SoundNodePool.h"

namespace {

// A whole number in [low, high]; false for anything else.
bool parseInt(const std::string& text, long low, long high, int* out) {
  // Without this test strtol would give 0 with end on the terminator, and an empty music id would
  // pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Text left after the number fails the parse: "12x" stops at the x. out is written only on
  // success, so a rejected value leaves the caller's default in place.
  if (*end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

GameApp::GameApp() = default;

GameApp::~GameApp() { shutdown(); }

// startPlay() looks the options up by these same names, so a renamed option has to change in both
// places.
void GameApp::registerOptions(engine::CommandLine& commandLine) {
  commandLine.addOption("music", "ID", "play this music at once (with --headless: print its result and exit)");
  commandLine.addOption("difficulty", "1|2", "difficulty of --music: 1 normal (default), 2 hard");
  commandLine.addOption("autoplay", "", "the game presses every note itself");
  commandLine.addOption("offset-autoplay", "MS", "shift every autoplay touch by MS milliseconds");
}

bool GameApp::applicationDidFinishLaunching() {
  // The application has already given --data-dir and --ca-file to the files and the HTTP client.
  auto* files = engine::FileUtils::getInstance();
  files->addSearchPath(build_settings::SOURCE_RESOURCES_DIR);
  files->addSearchPath(build_settings::BUILD_RESOURCES_DIR);
  files->addSearchPath("res");

  auto* director = engine::Director::getInstance();
  director->setAnimationInterval(1.0 / 60.0);
  director->setDesignResolutionSize(960.0f, 540.0f, engine::ResolutionPolicy::SHOW_ALL);
  if (!startSound()) return false;
  return startPlay();
}

bool GameApp::startSound() {
  const bool headless = getOptions().headless;
  sound_info_t format{48000, 16, 2};
  sound::Sound::getInstance()->initialize(&format, headless ? sound::E_SOUND_DEVICE_VIRTUAL : sound::E_SOUND_DEVICE_SDL);
  // Tells shutdown() that there is a sound engine to take down; a launch that never got this far
  // skips that part.
  _soundStarted = true;
  if (headless) {
    // The music is mixed by the frame's time before each frame, so the play clock
    // follows the virtual frame clock exactly.
    setEventPump([]() {
      if (auto* device = sound::Sound::getInstance()->getVirtualDevice()) {
        const double interval = engine::Director::getInstance()->getAnimationInterval();
        // Turns the interval into a whole frame rate: 1/60 s gives about 60, and adding 0.5 before
        // the cast keeps a quotient just under 60 from being cut to 59. The interval is read again
        // on each call, so a changed one takes effect at the next frame.
        device->renderForTime(1, static_cast<int64_t>(1.0 / interval + 0.5));
      }
      return true;
    });
  }
  return true;
}

bool GameApp::startPlay() {
  const engine::AppOptions& options = getOptions();
  // With no music named there is nothing to run, so it prints a hint and quits with the exit code
  // still 0.
  if (!options.hasGameOption("music")) {
    std::printf("korumeli %s: the game screens are not built yet; play one music with --headless --music ID.\n",
                build_settings::VERSION);
    quit();
    return true;
  }
  HeadlessPlay::options_t play;
  play.contentUrl = options.contentUrl;
  play.autoplay = options.hasGameOption("autoplay");
  std::string reason;
  // The chain ends at the first failure, so one reason is reported. The parsing happens inside the
  // conditions and writes straight into play; an option that was not given keeps the default of
  // options_t. The window test comes last, so a bad value is reported ahead of a missing
  // --headless.
  if (!parseInt(options.getGameOption("music"), 0, 2147483647L, &play.musicId)) {
    reason = "--music needs a music id";
  } else if (options.hasGameOption("difficulty") &&
             !parseInt(options.getGameOption("difficulty"), 1, 2, &play.difficulty)) {
    reason = "--difficulty needs 1 or 2";
  } else if (options.hasGameOption("offset-autoplay") &&
             !parseInt(options.getGameOption("offset-autoplay"), -10000, 10000, &play.autoplayOffsetMs)) {
    reason = "--offset-autoplay needs milliseconds from -10000 to 10000";
  } else if (!options.headless) {
    reason = "a play in a window needs the game screens; use --headless";
  }
  if (!reason.empty()) {
    std::printf("error %s\n", reason.c_str());
    // A refused play still returns true from the launch; the failure travels in _exitCode, which
    // finishRun() hands back.
    _exitCode = 1;
    quit();
    return true;
  }
  // Creation and start are separate steps, so _play is already set should the callback come during
  // start().
  _play = std::make_unique<HeadlessPlay>(play, [this](int exitCode) {
    _exitCode = exitCode;
    quit();
  });
  _play->start();
  return true;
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
  // A run can end before the play is done. It is abandoned before _exitCode is read, so a code set
  // by the play's callback during that call is the one returned.
  if (_play && !_play->isDone()) _play->abandon();
  return _exitCode;
}

void GameApp::shutdown() {
  // The play goes first, then the loaders get a bounded wait, and only then are the HTTP client
  // and the sound engine destroyed. When the wait fails, both are left alone.
  _play.reset();
  if (!GameScene::waitForLoaders(10000)) return;  // a loader still uses the sound engine: leave it to the exit
  engine::HttpClient::destroyInstance();
  if (_soundStarted) {
    // The engine is finalized while its manager, node pool and command manager still exist; they
    // are released after it.
    sound::Sound::getInstance()->finalize();
    SoundManager::releaseInstance();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    _soundStarted = false;
  }
}
