// XWindowGeometry.cpp: xwininfo's answer read into a place and a size.
#include "support/XWindowGeometry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "support/Process.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const XWindowGeometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

XWindowGeometry xWindowGeometry(const std::vector<std::string>& which, const std::string& scratchDir) {
  const std::string file = scratchDir + "/xwininfo.txt";
  // Creates or empties the file first, so text from an earlier call is gone before the output is
  // read.
  std::ofstream{file, std::ios::trunc};
  std::vector<std::string> argv{"xwininfo"};
  argv.insert(argv.end(), which.begin(), which.end());
  XWindowGeometry g;
  if (runProcess(argv, file) != 0) return g;
  std::ifstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    // Each key carries the address of its member, so a match writes straight into g and a key that
    // is not found leaves -1.
    for (auto [key, into] : {std::pair{"Absolute upper-left X:", &g.x}, std::pair{"Absolute upper-left Y:", &g.y},
                             std::pair{"Width:", &g.width}, std::pair{"Height:", &g.height}}) {
      // atoi skips the spaces after the key and keeps a minus sign: "Width: 640" gives 640.
      if (size_t at = line.find(key); at != std::string::npos) *into = std::atoi(line.c_str() + at + std::strlen(key));
    }
  }
  return g;
}

}  // namespace testing_support
