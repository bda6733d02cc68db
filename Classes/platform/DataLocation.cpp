// DataLocation.cpp: the installed layout wins, so an installed copy never reads the build tree.
#include "platform/DataLocation.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "BuildSettings.h"

namespace fs = std::filesystem;

std::string DataLocation::installedDir() {
  static const std::string dir = [] {
    char* base = SDL_GetBasePath();  // the binary's folder, or null where it cannot be told
    if (!base) return std::string();
    const fs::path candidate = fs::path(base) / INSTALLED_DIR;
    SDL_free(base);
    std::error_code error;
    if (!fs::is_directory(candidate / "Resources", error)) return std::string();
    const fs::path canonical = fs::weakly_canonical(candidate, error);
    return error ? std::string() : canonical.string();
  }();
  return dir;
}

std::vector<std::string> DataLocation::resourceRoots() {
  if (const std::string installed = installedDir(); !installed.empty()) return {installed + "/Resources"};
  // The hand-written files of the source tree, then the generated ones of the build.
  std::vector<std::string> roots;
  for (const char* root : {build_settings::SOURCE_RESOURCES_DIR, build_settings::BUILD_RESOURCES_DIR}) {
    std::error_code error;
    if (*root && fs::is_directory(root, error)) roots.emplace_back(root);
  }
  return roots;
}

std::string DataLocation::contentDir() {
  if (const std::string installed = installedDir(); !installed.empty()) return installed + "/content";
  return build_settings::BUILD_CONTENT_DIR;
}
