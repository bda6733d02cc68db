// korumeli: parses the command line and runs the application, or the import subcommand.
#include <cstdio>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "desktop/EngineContext.h"
#include "library/ImportCommand.h"
#include "platform/GameApp.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  engine::CommandLine commandLine;
  GameApp::registerOptions(commandLine);
  library::ImportCommand::registerOptions(commandLine);
  commandLine.setAcceptsArguments(true);  // "import" and its paths
  engine::AppOptions options;
  std::string error;
  auto help = [&commandLine] {
    std::string text = commandLine.helpText("korumeli");
    return text.insert(text.find('\n') + 1, library::ImportCommand::usage("korumeli"));
  };
  // A bad command line is refused before anything is created or written.
  auto refuse = [&help](const std::string& reason) {
    std::fprintf(stderr, "korumeli: %s\n%s", reason.c_str(), help().c_str());
    return 2;
  };
  if (!commandLine.parse(argc, argv, options, error)) return refuse(error);
  if (options.help) {
    std::printf("%s", help().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("korumeli %s (build %d)\n", build_settings::VERSION, build_settings::BUILD_CODE);
    return 0;
  }
  const bool importing = !options.arguments.empty() && options.arguments.front() == library::ImportCommand::WORD;
  if (!options.arguments.empty() && !importing) return refuse("unexpected argument \"" + options.arguments.front() + "\"");
  if (importing) {
    const std::vector<std::string> paths(options.arguments.begin() + 1, options.arguments.end());
    engine::EngineContext engine;  // the file utilities it writes through; no view, no sound
    return library::ImportCommand::run(options, paths, stdout, stderr);
  }
  if (options.hasGameOption(library::ImportCommand::DRY_RUN_OPTION)) return refuse("--dry-run goes with import");
  GameApp app;
  const int status = app.run(options);
  const int code = app.finishRun();
  return status != 0 ? status : code;
}
