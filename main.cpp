// korumeli: parses the command line and runs the application.
#include <cstdio>
#include <string>

#include "BuildSettings.h"
#include "platform/GameApp.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  engine::CommandLine commandLine;
  GameApp::registerOptions(commandLine);
  engine::AppOptions options;
  std::string error;
  if (!commandLine.parse(argc, argv, options, error)) {
    std::fprintf(stderr, "korumeli: %s\n%s", error.c_str(), commandLine.helpText("korumeli").c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", commandLine.helpText("korumeli").c_str());
    return 0;
  }
  if (options.version) {
    std::printf("korumeli %s (build %d)\n", build_settings::VERSION, build_settings::BUILD_CODE);
    return 0;
  }
  GameApp app;
  const int status = app.run(options);
  const int code = app.finishRun();
  return status != 0 ? status : code;
}
