// korumeli: parses the command line and runs the application.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "platform/CommandLine.h"
#include "platform/GameApp.h"

namespace {

// --screenshot may be repeated; the option table keeps one value per name, so collect them here.
std::vector<std::string> collectScreenshots(int argc, char** argv) {
  std::vector<std::string> specs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) specs.emplace_back(argv[++i]);
    if (arg.rfind("--screenshot=", 0) == 0) specs.push_back(arg.substr(13));
  }
  return specs;
}

}  // namespace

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
  app.setScreenshots(collectScreenshots(argc, argv));
  return app.runGame(options);
}
