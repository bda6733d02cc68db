// GameApp.h: the game's application. At launch: the view, the frame interval,
// the search paths (and the look into the library's import folder; files dropped
// onto the window are imported too), the ad and
// analytics service, the design resolution, the sound engine, the common sound
// effects, the button sound, and the first
// screen: the logo, or with --music the play of that music at once (in a window
// or headless: its result line, then the end of the run). The sound and the frame loop stop
// in the background and start again in the foreground. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "desktop/EngineContext.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"

class GamePlayEnvironment;
class HeadlessPlay;
class LibraryImports;
class ScriptRunner;
namespace library {
class ImportFolderScan;
}

class GameApp : public engine::Application {
 public:
  GameApp();
  ~GameApp() override;

  // --script FILE, the view's --screenshot, --music ID, --difficulty 1|2, --autoplay,
  // --offset-autoplay MS and --verbose, and the demo tree the content address defaults
  // to (the installed one, or the build's). Values are checked as they are parsed,
  // before anything starts, so a bad command line creates nothing.
  static void registerOptions(engine::CommandLine& commandLine);
  // The effects every screen shares ("point", "rank", "clear", "button") and the
  // click sound every button made afterwards carries. Needs the sound engine started.
  static void registerCommonSounds();

  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // After run: 0, or 1 when a script line failed, or the --music play could not
  // start or did not get to its end.
  int finishRun();

  static constexpr float DESIGN_WIDTH = 960.0f;
  static constexpr float DESIGN_HEIGHT = 540.0f;

 private:
  bool wantsView() const;
  void setupFiles();
  void setupSound();
  bool setupScript();
  bool startHeadlessPlay();
  void installPlayEnvironment();
  void startFrameWork();
  void frameWork();
  void shutdown();

  // The engine's services and the view; first, so it goes last. Left to the exit when a
  // play's loader is still using it at shutdown.
  std::unique_ptr<engine::EngineContext> _engine = std::make_unique<engine::EngineContext>();
  std::unique_ptr<ScriptRunner> _script;
  std::unique_ptr<library::ImportFolderScan> _importScan;  // the data directory's "import/", at launch
  std::unique_ptr<LibraryImports> _imports;                // dropped files, and what the scan brought
  std::unique_ptr<HeadlessPlay> _play;
  std::shared_ptr<GamePlayEnvironment> _environment;
  int _exitCode = 0;
  bool _soundStarted = false;
};
