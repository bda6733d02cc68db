// korumeli: parses the command line and runs the application.
#include <cstdio>
#include <cstring>

#include "BuildSettings.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("korumeli %s (build %d)\n", build_settings::VERSION, build_settings::BUILD_CODE);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: korumeli [--help] [--version]\n");
      return 0;
    }
  }
  std::printf("korumeli %s: the game screens are not built yet.\n", build_settings::VERSION);
  return 0;
}
