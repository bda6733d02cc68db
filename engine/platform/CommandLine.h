// CommandLine.h: parses the command line and the environment into AppOptions.
// The engine's own options are built in; the game registers its own
// (--autoplay, --music ID, ...) before parsing, and they appear in --help.
// "--name value" and "--name=value" are both accepted.
// A game option given more than once with values keeps them all, one per line.
// Words that are not options (a subcommand and its paths) are refused unless the
// caller accepts them; then they go to AppOptions::arguments, and "--" makes every
// word after it one.
// A game option may carry a check of its value, so a bad command line is refused
// before anything starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/AppOptions.h"

namespace engine {

class CommandLine {
 public:
  using Environment = std::function<const char*(const char* name)>;  // null when unset

  // What a game option's value must be; the refusal says `expected`.
  struct ValueCheck {
    std::function<bool(const std::string& value)> accepts;
    std::string expected;  // "a whole number from 1 to 2"
  };
  static ValueCheck wholeNumber(long low, long high);

  CommandLine();

  // name without dashes; valueName empty for a flag. A name already taken is refused.
  bool addOption(const std::string& name, const std::string& valueName, const std::string& help,
                 ValueCheck check = {});
  void setAcceptsArguments(bool accepts) { _acceptsArguments = accepts; }

  // false with a one-line reason on an unknown option, a missing or bad value.
  bool parse(int argc, const char* const* argv, AppOptions& out, std::string& error) const;
  bool parse(int argc, const char* const* argv, const Environment& env, AppOptions& out,
             std::string& error) const;

  std::string helpText(const std::string& program) const;

  // The demo tree the content address defaults to when no build setting, variable or
  // option names a server: the build tree's unless set (an installed game gives its own).
  void setDefaultContentDir(const std::string& dir) { _defaultContentDir = dir; }

 private:
  struct Option {
    std::string name;
    std::string valueName;
    std::string help;
    bool engine;
    ValueCheck check = {};  // none for the engine's own options
  };
  const Option* find(const std::string& name) const;
  void applyEnvironment(const Environment& env, AppOptions& out) const;
  static bool applyEngineOption(const std::string& name, const std::string& value, AppOptions& out,
                                std::string& error);

  std::vector<Option> _options;
  bool _acceptsArguments = false;
  std::string _defaultContentDir;
};

}  // namespace engine
