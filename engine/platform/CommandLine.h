// CommandLine.h: parses the command line and the environment into AppOptions.
// The engine's own options are built in; the game registers its own
// (--autoplay, --music ID, ...) before parsing, and they appear in --help.
// "--name value" and "--name=value" are both accepted.
// A game option given more than once with values keeps them all, one per line.
// Words that are not options (a subcommand and its paths) are refused unless the
// caller accepts them; then they go to AppOptions::arguments, and "--" makes every
// word after it one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/AppOptions.h"

namespace engine {

class CommandLine {
 public:
  using Environment = std::function<const char*(const char* name)>;  // null when unset

  CommandLine();

  // name without dashes; valueName empty for a flag. A name already taken is refused.
  bool addOption(const std::string& name, const std::string& valueName, const std::string& help);
  void setAcceptsArguments(bool accepts) { _acceptsArguments = accepts; }

  // false with a one-line reason on an unknown option, a missing or bad value.
  bool parse(int argc, const char* const* argv, AppOptions& out, std::string& error) const;
  bool parse(int argc, const char* const* argv, const Environment& env, AppOptions& out,
             std::string& error) const;

  std::string helpText(const std::string& program) const;

 private:
  struct Option {
    std::string name;
    std::string valueName;
    std::string help;
    bool engine;
  };
  const Option* find(const std::string& name) const;
  static void applyEnvironment(const Environment& env, AppOptions& out);
  static bool applyEngineOption(const std::string& name, const std::string& value, AppOptions& out,
                                std::string& error);

  std::vector<Option> _options;
  bool _acceptsArguments = false;
};

}  // namespace engine
