// ScriptRunnerFixture.h: a script runner on the screens' test environment, its hooks
// (quit records the exit code) and a run that steps it once before each frame.
#pragma once

#include <string>

#include "ScreensTestEnv.h"
#include "platform/ScriptRunner.h"

class ScriptRunnerFixture : public ScreensTestEnv {
 protected:
  void SetUp() override {
    ScreensTestEnv::SetUp();
    hooks.quit = [this](int code) { exitCode = code; };
  }
  bool load(const std::string& text) {
    error.clear();
    bool ok = runner.loadFromString(text, "test.txt", error);
    runner.setHooks(hooks);
    return ok;
  }
  // Steps the script once before each frame, as the game does.
  void run(int maxFrames) {
    for (int i = 0; i < maxFrames && !runner.isFinished(); ++i) {
      runner.step();
      frames(1);
    }
  }

  ScriptRunner runner;
  ScriptRunner::Hooks hooks;
  std::string error;
  int exitCode = -1;
};
