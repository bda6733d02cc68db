// GameApp.h: the game's application object: what the game sets up at launch,
// its command-line options, and its exit code. The headless play of one music
// (--headless --music ID) is the one way in until the screens exist.
#pragma once

#include <memory>

#include "platform/Application.h"
#include "platform/CommandLine.h"

class HeadlessPlay;

class GameApp : public engine::Application {
 public:
  GameApp();
  ~GameApp() override;

  // --autoplay, --music ID, --difficulty 1|2, --offset-autoplay MS.
  static void registerOptions(engine::CommandLine& commandLine);

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // After run: 0, or 1 when the play could not start or did not get to its end.
  int finishRun();

 private:
  bool startSound();
  bool startPlay();
  void shutdown();

  std::unique_ptr<HeadlessPlay> _play;
  int _exitCode = 0;
  bool _soundStarted = false;
};
