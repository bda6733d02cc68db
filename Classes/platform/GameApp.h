// GameApp.h: the game's application: at launch the view, the frame interval, the
// search paths, the ad and analytics service, the design resolution, the sound
// engine, the common sound effects, the button sound, and the first screen; the
// sound and the frame loop stop in the background and start again in the
// foreground. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/CommandLine.h"

namespace engine {
class DesktopBackend;
}
class ScriptRunner;

class GameApp : public engine::Application {
 public:
  GameApp();
  ~GameApp() override;

  // The game's own command-line options (--script, and the view's --screenshot).
  static void addOptions(engine::CommandLine& commandLine);

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // run() with the script's verdict: 1 when a script line failed or the launch did.
  int runGame(const engine::AppOptions& options);

  static constexpr float DESIGN_WIDTH = 960.0f;
  static constexpr float DESIGN_HEIGHT = 540.0f;

 private:
  void setupFiles();
  void setupSound();
  bool setupScript();
  void startFrameWork();
  void frameWork();

  std::unique_ptr<engine::DesktopBackend> _view;
  std::unique_ptr<ScriptRunner> _script;
  int _exitCode = 0;
};
