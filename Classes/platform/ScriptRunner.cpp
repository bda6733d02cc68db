// ScriptRunner.cpp: parsing script lines and acting them frame by frame.
#include "platform/ScriptRunner.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "base/Director.h"
#include "base/Scene.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

// Turns script text into checked lines, then acts them against the running scene. Loading
// validates each command and its numbers, so the acting code can convert arguments without
// checking again. Each step resumes the current line and goes on through further lines until one
// must wait for a later frame; the phase and counter carry that line's progress between steps and
// are reset when it completes. Input goes to the touch dispatcher or the hooks, so the hooks must
// be set before stepping a script that needs them. A failure and a normal end both pass through
// finish, which calls the quit hook once.
struct Syntax {
  const char* command;
  size_t minArgs;
  size_t maxArgs;
};
// Argument counts are inclusive and exclude the command itself. A new command needs an entry here
// and a branch in runLine.
constexpr Syntax kSyntax[] = {{"wait", 1, 1},       {"wait-scene", 1, 2}, {"tap", 2, 2},
                              {"tapnode", 1, 1},    {"drag", 5, 5},       {"key", 1, 1},
                              {"screenshot", 1, 1}, {"expect-scene", 1, 1}, {"quit", 0, 0},
                              {"wait-file", 1, 2},  {"rss", 0, 0},        {"mark", 1, 1},
                              {"expect-text", 2, 64}, {"expect-window", 2, 2}, {"expect-fullscreen", 1, 1}};

constexpr int kScreenshotFrames = 600;  // frames a capture may take before the line fails
// Used when a wait-file line gives no limit of its own; the maximum below bounds only an explicit
// one.
constexpr int kWaitFileSeconds = 60;
constexpr int kWaitFileMaxSeconds = 3600;

// The whole word must be a number: "12.5" passes, "12px" stops at the "p" and fails. out is
// written even on failure.
bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

bool parseCount(const std::string& text, int& out) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // The upper bound keeps the cast to int exact and also catches overflow, since strtol then
  // returns the largest long. out stays untouched on failure.
  if (text.empty() || *end != '\0' || value < 0 || value > 10000000) return false;
  out = static_cast<int>(value);
  return true;
}

// __cxa_demangle returns a malloc'ed buffer, so it is released with free. If demangling fails, the
// raw type name is used.
std::string demangle(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Depth-first search in which a node is tested before its descendants. prefix is the path of named
// ancestors below the root; the root's own name is not part of it.
engine::Node* findBelow(engine::Node* node, const std::string& prefix, const std::string& path) {
  for (engine::Node* child : node->getChildren()) {
    // A hidden node hides its whole subtree from the search.
    if (!child->isVisible()) continue;
    std::string childPath = prefix;
    // Unnamed nodes add nothing to the path, so scripts need not know of them.
    if (!child->getName().empty()) childPath += (childPath.empty() ? "" : "/") + child->getName();
    // A match is the full path or a suffix starting at a slash: "play" finds "menu/play", but not
    // "menu/display", where the character before the suffix is "s".
    if (!child->getName().empty() &&
        (childPath == path ||
         (childPath.size() > path.size() && childPath.compare(childPath.size() - path.size(), path.size(), path) == 0 &&
          childPath[childPath.size() - path.size() - 1] == '/'))) {
      return child;
    }
    if (engine::Node* found = findBelow(child, childPath, path)) return found;
  }
  return nullptr;
}

// The words of args from the second on, joined by single spaces.
std::string wordsFrom(const std::vector<std::string>& args) {
  std::string words;
  // Runs of blanks were lost when the line was split, so "Level   3" in a script is looked for as
  // "Level 3".
  for (size_t i = 1; i < args.size(); ++i) words += (i > 1 ? " " : "") + args[i];
  return words;
}

// The text a node shows: a label's, or a button's title; none for any other node.
std::optional<std::string> shownText(const engine::Node* node) {
  if (const auto* text = dynamic_cast<const engine::Text*>(node)) return text->getString();
  if (const auto* button = dynamic_cast<const engine::Button*>(node)) return button->getTitleText();
  return std::nullopt;
}

// The resident set size in kB (VmRSS of /proc/self/status), -1 where it cannot be read.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the 6 characters of "VmRSS:"; strtol passes over the padding and stops before the
    // unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace

bool ScriptRunner::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return loadFromString(text.str(), file, error);
}

bool ScriptRunner::loadFromString(const std::string& text, const std::string& label, std::string& error) {
  _label = label;
  _lines.clear();
  _next = 0;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so reported numbers match the script as an editor shows
    // it.
    ++number;
    if (!parseLine(line, number, error)) return false;
  }
  return true;
}

bool ScriptRunner::parseLine(const std::string& text, int number, std::string& error) {
  std::istringstream words(text);
  Line line;
  line.number = number;
  // The failed read of a blank line is tested first, so command[0] is looked at only when there is
  // a word. A "#" after the first word is an ordinary argument.
  if (!(words >> line.command) || line.command[0] == '#') return true;  // blank or comment
  std::string word;
  while (words >> word) line.args.push_back(word);
  auto why = [&](const std::string& reason) {
    error = _label + ":" + std::to_string(number) + ": " + reason;
    return false;
  };
  const Syntax* syntax = nullptr;
  for (const Syntax& s : kSyntax) {
    if (line.command == s.command) syntax = &s;
  }
  if (!syntax) return why("unknown command \"" + line.command + "\"");
  if (line.args.size() < syntax->minArgs || line.args.size() > syntax->maxArgs) {
    return why(line.command + " takes " + std::to_string(syntax->minArgs) +
               (syntax->maxArgs != syntax->minArgs ? " to " + std::to_string(syntax->maxArgs) : "") + " arguments");
  }
  double value = 0;
  int count = 0;
  if (line.command == "tap" || line.command == "drag") {
    for (size_t i = 0; i < line.args.size(); ++i) {
      // The fifth argument of a drag is its frame count. It must be above zero because runLine
      // divides by it; the four before it are coordinates and may be fractional or negative.
      bool ok = (line.command == "drag" && i == 4) ? parseCount(line.args[i], count) && count > 0
                                                   : parseNumber(line.args[i], value);
      if (!ok) return why("\"" + line.args[i] + "\" is not a usable number");
    }
  }
  // The frame count is the last argument in both forms: the only one of wait, the optional second
  // one of wait-scene.
  if ((line.command == "wait" || (line.command == "wait-scene" && line.args.size() == 2)) &&
      !parseCount(line.args.back(), count)) {
    return why("\"" + line.args.back() + "\" is not a frame count");
  }
  if (line.command == "expect-window" && (!parseCount(line.args[0], count) || !parseCount(line.args[1], count))) {
    return why("expect-window takes a width and a height");
  }
  if (line.command == "expect-fullscreen" && line.args[0] != "0" && line.args[0] != "1") {
    return why("expect-fullscreen takes 0 or 1");
  }
  if (line.command == "wait-file" && line.args.size() == 2 &&
      (!parseCount(line.args[1], count) || count > kWaitFileMaxSeconds)) {
    return why("\"" + line.args[1] + "\" is not a number of seconds");
  }
  _lines.push_back(std::move(line));
  return true;
}

// Lines that finish at once run together in a single step, so a check after a tap's release
// happens before the next frame.
void ScriptRunner::step() {
  if (_finished) return;
  while (_next < _lines.size() && !_finished) {
    // False leaves _next, _phase and _counter as they are, so the next step resumes this same
    // line. It is also the result of a failed line, which must not be followed by others.
    if (!runLine(_lines[_next])) return;
    ++_next;
    _phase = Phase::Start;
    _counter = 0;
  }
  // Running out of lines counts as success, so a final quit is optional; an empty script ends on
  // its first step.
  if (_next >= _lines.size() && !_finished) finish(0);
}

// Builds an event with a single touch and dispatches it at once, within the current step.
void ScriptRunner::touch(int phase, const engine::Vec2& at) {
  engine::TouchEvent event;
  event.phase = static_cast<engine::TouchPhase>(phase);
  event.touches.push_back({0, at.x, at.y});
  engine::TouchDispatcher::getInstance()->dispatch(event);
}

bool ScriptRunner::runLine(const Line& line) {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  const std::string& cmd = line.command;
  // Remembered before the phase moves on: start is true only for the first call on a line, and
  // step restores it for the next line.
  const bool start = _phase == Phase::Start;
  _phase = Phase::Running;
  // "wait 2" compares 0, 1 and 2 on successive steps, so two frames pass and the third step goes
  // on. "wait 0" does not wait.
  if (cmd == "wait") return _counter++ >= std::atoi(line.args[0].c_str());
  if (cmd == "wait-scene") {
    if (isSceneOf(scene, line.args[0])) return true;
    int limit = line.args.size() > 1 ? std::atoi(line.args[1].c_str()) : DEFAULT_WAIT_SCENE_FRAMES;
    // The scene is tested before the count, so a limit of 2 allows two failed looks and fails on
    // the third.
    if (++_counter > limit) fail(line, "still " + describeScene(scene) + " after " + std::to_string(limit) + " frames");
    return false;
  }
  if (cmd == "expect-scene") {
    if (!isSceneOf(scene, line.args[0])) fail(line, "the screen is " + describeScene(scene));
    return !_failed;
  }
  if (cmd == "expect-text") {
    const engine::Node* node = scene ? findNode(scene, line.args[0]) : nullptr;
    // A null node is allowed here, since dynamic_cast of null gives null; the missing node is
    // reported first below.
    const std::optional<std::string> text = shownText(node);
    const std::string words = wordsFrom(line.args);
    // The words need only occur somewhere in the shown text: "Level 3" accepts "Level 3 of 10".
    if (!node) fail(line, "no visible node \"" + line.args[0] + "\" on " + describeScene(scene));
    else if (!text) fail(line, "\"" + line.args[0] + "\" shows no text");
    else if (text->find(words) == std::string::npos) fail(line, "\"" + line.args[0] + "\" shows \"" + *text + "\"");
    return !_failed;
  }
  if (cmd == "expect-window" || cmd == "expect-fullscreen") {
    expectWindow(line);
    return !_failed;
  }
  if (cmd == "tap" || cmd == "tapnode") {
    // The press and the release fall in different steps, so the game runs a frame with the touch
    // held down.
    if (start) {
      if (cmd == "tap") {
        _dragFrom = engine::Vec2(static_cast<float>(std::atof(line.args[0].c_str())),
                                 static_cast<float>(std::atof(line.args[1].c_str())));
      } else {
        engine::Node* node = scene ? findNode(scene, line.args[0]) : nullptr;
        if (!node) {
          fail(line, "no visible node \"" + line.args[0] + "\" on " + describeScene(scene));
          return false;
        }
        // The centre is taken in the node's own coordinates and then converted, so the node's
        // place in the scene is accounted for.
        const engine::Size& size = node->getContentSize();
        _dragFrom = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
      }
      touch(static_cast<int>(engine::TouchPhase::Began), _dragFrom);
      return false;
    }
    // Released where it was pressed, even if the node has moved or gone since; it is not looked up
    // again.
    touch(static_cast<int>(engine::TouchPhase::Ended), _dragFrom);
    return true;
  }
  if (cmd == "drag") {
    const int frames = std::atoi(line.args[4].c_str());
    if (start) {
      _dragFrom = engine::Vec2(static_cast<float>(std::atof(line.args[0].c_str())),
                               static_cast<float>(std::atof(line.args[1].c_str())));
      _dragTo = engine::Vec2(static_cast<float>(std::atof(line.args[2].c_str())),
                             static_cast<float>(std::atof(line.args[3].c_str())));
      touch(static_cast<int>(engine::TouchPhase::Began), _dragFrom);
      return false;
    }
    // The pressing step does not count. A drag from x 0 to 100 over 4 frames moves to 25, 50, 75
    // and 100 on the four steps after it.
    ++_counter;
    float t = static_cast<float>(_counter) / static_cast<float>(frames);
    if (t > 1.0f) t = 1.0f;
    touch(static_cast<int>(engine::TouchPhase::Moved), _dragFrom + (_dragTo - _dragFrom) * t);
    if (_counter < frames) return false;
    // The last move has already reached the target, and the release follows in the same step.
    touch(static_cast<int>(engine::TouchPhase::Ended), _dragTo);
    return true;
  }
  if (cmd == "key") {
    // Pressed on the first step and released on the second, so the key is held for a frame.
    if (_hooks.key) _hooks.key(line.args[0], start);
    return !start;
  }
  if (cmd == "screenshot") {
    if (start) {
      // Shared with the callback, which may answer during the hook call or frames later; either
      // way the result is found here on the next step.
      auto state = std::make_shared<int>(0);  // 0 waiting, 1 saved, 2 failed
      _counter = 0;
      // The callback keeps its own copy of the line for the failure message. It also holds this,
      // so the runner must outlive a pending capture.
      Line copy = line;
      bool asked = _hooks.screenshot && _hooks.screenshot(line.args[0], [this, state, copy](bool ok) {
        *state = ok ? 1 : 2;
        if (!ok) fail(copy, "the screenshot could not be saved to " + copy.args[0]);
      });
      if (!asked) {
        fail(line, "screenshots need a renderer");
        return false;
      }
      _screenshotState = state;
      return false;
    }
    if (*_screenshotState == 1) return true;
    // Counts only steps without an answer. A capture reported as failed has already ended the
    // script through the callback, so state 2 needs no branch.
    if (*_screenshotState == 0 && ++_counter > kScreenshotFrames) fail(line, "the screenshot was never taken");
    return false;
  }
  if (cmd == "wait-file") return waitFile(line, start);
  // Standard output, flushed at once: a test or benchmark reads it while the game runs on.
  if (cmd == "rss" || cmd == "mark") {
    if (cmd == "rss") std::printf("rss %ld\n", residentKilobytes());
    else std::printf("mark %s\n", line.args[0].c_str());
    std::fflush(stdout);
    return true;
  }
  if (cmd == "quit") {
    finish(0);
    return true;
  }
  // Reached only by a command listed in kSyntax without a branch above; it passes without effect.
  return true;
}

// Waits in wall time, not in frames: what it waits for happens outside the game.
// Frames go on running meanwhile, at a calm pace.
bool ScriptRunner::waitFile(const Line& line, bool start) {
  const int seconds = line.args.size() > 1 ? std::atoi(line.args[1].c_str()) : kWaitFileSeconds;
  // Set once per line, on the steady clock, so changes to the system time neither shorten nor
  // lengthen the wait.
  if (start) _deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::error_code ec;
  // Checked before the deadline, so a file that appears during a slow frame still counts, and a
  // limit of 0 gets at least one look. An error while looking is treated as no file yet.
  if (std::filesystem::exists(line.args[0], ec)) return true;
  if (std::chrono::steady_clock::now() > _deadline) {
    fail(line, "no file " + line.args[0] + " after " + std::to_string(seconds) + " s");
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return false;
}

void ScriptRunner::expectWindow(const Line& line) {
  int width = 0, height = 0;
  bool fullscreen = false;
  // A missing hook is handled like a missing window: both fail the line.
  if (!_hooks.window || !_hooks.window(width, height, fullscreen)) {
    fail(line, "the game has no window");
    return;
  }
  if (line.command == "expect-fullscreen") {
    if (fullscreen != (line.args[0] == "1")) fail(line, fullscreen ? "the window is full screen" : "the window is not full screen");
  } else if (width != std::atoi(line.args[0].c_str()) || height != std::atoi(line.args[1].c_str())) {
    fail(line, "the window is " + std::to_string(width) + " x " + std::to_string(height));
  }
}

void ScriptRunner::fail(const Line& line, const std::string& why) {
  // Keeps the first failure: a late screenshot callback cannot change the result of a script that
  // has ended.
  if (_finished) return;
  // Set before finish, so the quit hook already sees hasFailed and the message.
  _failed = true;
  _failure = _label + ":" + std::to_string(line.number) + ": " + line.command + ": " + why;
  std::fprintf(stderr, "script %s\n", _failure.c_str());
  finish(1);
}

void ScriptRunner::finish(int exitCode) {
  // Makes a second end harmless, as when quit is the last line and step then finds no lines left.
  if (_finished) return;
  _finished = true;
  if (_hooks.quit) _hooks.quit(exitCode);
}

// Compares the exact dynamic class, namespace included; a base class name does not match. Only the
// scene and its direct children are looked at, not deeper nodes.
bool ScriptRunner::isSceneOf(const engine::Scene* scene, const std::string& className) {
  if (!scene) return false;
  if (demangle(typeid(*scene)) == className) return true;
  for (engine::Node* child : scene->getChildren()) {
    if (demangle(typeid(*child)) == className) return true;
  }
  return false;
}

std::string ScriptRunner::describeScene(const engine::Scene* scene) {
  if (!scene) return "no screen";
  for (engine::Node* child : scene->getChildren()) {
    std::string name = demangle(typeid(*child));
    // Engine classes say little about which screen is up, so the first child of another class
    // names it; the scene's own class is the fallback.
    if (name.rfind("engine::", 0) != 0) return name;
  }
  return demangle(typeid(*scene));
}

// The search starts at the children, so root itself is never returned, and its visibility is not
// considered.
engine::Node* ScriptRunner::findNode(engine::Node* root, const std::string& path) {
  return root ? findBelow(root, "", path) : nullptr;
}
