// DataLocation.h: where the game's shipped data is. An installed game keeps it in
// <prefix>/share/korumeli (Resources/ and the demo content/), found from the binary's
// own folder so any prefix works; a game run from its build tree uses the source
// and build trees it was built from.
#pragma once

#include <string>
#include <vector>

class DataLocation {
 public:
  static constexpr const char* INSTALLED_DIR = "../share/korumeli";  // from the binary's folder

  // The installed data folder (absolute, no trailing "/"), or "" when this binary is not installed.
  static std::string installedDir();
  // The resource roots in search order (only those that exist).
  static std::vector<std::string> resourceRoots();
  // The demo content tree the content address defaults to ("" when there is none).
  static std::string contentDir();
};
