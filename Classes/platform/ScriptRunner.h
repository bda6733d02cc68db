// ScriptRunner.h: acts a script of input on the running game, one line after the
// other, as a person would (`--script FILE`; the format is in docs/scripting.md).
// Stepped once before every frame. A failing line prints its number and why to
// standard error and ends the run with exit code 1; `quit` ends it with 0.
// Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Vec2.h"

namespace engine {
class Node;
class Scene;
}

class ScriptRunner {
 public:
  struct Hooks {
    std::function<void(const std::string& keyName, bool pressed)> key;  // a key press or release by SDL name
    std::function<bool(const std::string& path, std::function<void(bool ok)> done)> screenshot;  // false: impossible
    std::function<void(int exitCode)> quit;
    // The window's size in window units and whether it is full screen; false: no window.
    std::function<bool(int& width, int& height, bool& fullscreen)> window;
  };

  // Reads and checks every line; false with the message in error ("FILE:LINE: why").
  bool load(const std::string& file, std::string& error);
  bool loadFromString(const std::string& text, const std::string& label, std::string& error);
  void setHooks(Hooks hooks) { _hooks = std::move(hooks); }

  // Runs lines until one has to wait for later frames.
  void step();
  bool isFinished() const { return _finished; }
  bool hasFailed() const { return _failed; }
  const std::string& getFailure() const { return _failure; }

  // The running screen's class: the scene's or a direct child's, demangled ("TitleScene").
  static bool isSceneOf(const engine::Scene* scene, const std::string& className);
  static std::string describeScene(const engine::Scene* scene);
  // The first visible node, depth first, whose path of child names ends with path.
  static engine::Node* findNode(engine::Node* root, const std::string& path);

  static constexpr int DEFAULT_WAIT_SCENE_FRAMES = 3600;

 private:
  struct Line {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
  };
  enum class Phase { Start, Running };

  bool parseLine(const std::string& text, int number, std::string& error);
  bool runLine(const Line& line);  // true: go on to the next line in this frame
  bool waitFile(const Line& line, bool start);
  void expectWindow(const Line& line);
  void fail(const Line& line, const std::string& why);
  void finish(int exitCode);
  void touch(int phase, const engine::Vec2& at);

  std::string _label;
  std::vector<Line> _lines;
  size_t _next = 0;
  Phase _phase = Phase::Start;
  int _counter = 0;           // frames spent on the current line
  engine::Vec2 _dragFrom, _dragTo;
  std::shared_ptr<int> _screenshotState;  // 0 waiting, 1 saved, 2 failed
  std::chrono::steady_clock::time_point _deadline;  // of a wait-file line
  bool _finished = false;
  bool _failed = false;
  std::string _failure;
  Hooks _hooks;
};
