// korumeli: parses the command line and runs the application.
#include <cstdio>
#include <cstring>
#include <string>

#include "BuildSettings.h"
#include "platform/CommandLine.h"
#include "platform/GameApp.h"

int main(int argc, char** argv) {
  engine::CommandLine commandLine;
  GameApp::addOptions(commandLine);
  engine::AppOptions options;
  std::string error;
  if (!commandLine.parse(argc, argv, options, error)) {
    std::fprintf(stderr, "korumeli: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(commandLine.helpText("korumeli").c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("korumeli %s (build %d)\n", build_settings::VERSION, build_settings::BUILD_CODE);
    return 0;
  }
  GameApp app;
  return app.runGame(options);
}
