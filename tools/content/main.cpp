// main.cpp: korumeli-content, the generator of the demo content tree and of the game's own sounds and pictures.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ContentTreeBuilder.h"
#include "IconPainter.h"
#include "ResourceBuilder.h"

namespace {

// Turns the command line into up to three independent jobs and runs those whose directory was
// given: icons, then resources, then the content tree. Options are read in full before the picture
// libraries start, so a bad one ends the run with nothing written. The exit code is 0 on success
// or help, 1 when the libraries or a job fail, and 2 for wrong usage.
constexpr const char* kUsage =
    "usage: korumeli-content [--out DIR] [--resources DIR] [--icons DIR] [--seed N] [--musics N] [--jobs N]\n"
    "  --out DIR        write a content server tree (catalogue, packages, previews, pictures) into DIR\n"
    "  --resources DIR  write the game's generated sounds and pictures into DIR\n"
    "  --icons DIR      write the application icon as an icon theme tree (DIR/hicolor/NxN/apps)\n"
    "  --seed N         seed of the demo musics (default 1); the same seed gives the same bytes\n"
    "  --musics N       number of musics (default 8)\n"
    "  --jobs N         threads for the musics (default: up to 4)\n";

bool parseInt(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  // The last test rejects empty text, where strtoll stops at once on the terminator; "12x" fails
  // because it stops at the x.
  return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
  content::ContentTreeOptions tree;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1; 16 cores
  // give 4.
  tree.threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
  std::string resources, icons;
  for (int i = 1; i < argc; ++i) {
    // Kept apart from argv[i] because the number branches advance i inside their conditions: after
    // "--musics 0" no later branch matches, and the error still names --musics.
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--out" && hasValue) {
      tree.outDir = argv[++i];
    } else if (arg == "--resources" && hasValue) {
      resources = argv[++i];
    } else if (arg == "--icons" && hasValue) {
      icons = argv[++i];
    } else if (arg == "--seed" && hasValue && parseInt(argv[++i], n) && n >= 0) {
      tree.seed = static_cast<uint64_t>(n);
    } else if (arg == "--musics" && hasValue && parseInt(argv[++i], n) && n >= 1 && n <= 200) {
      tree.musicCount = static_cast<int>(n);
    } else if (arg == "--jobs" && hasValue && parseInt(argv[++i], n) && n >= 1 && n <= 64) {
      tree.threads = static_cast<int>(n);
    } else {
      std::fprintf(stderr, "korumeli-content: bad option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (tree.outDir.empty() && resources.empty() && icons.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
    std::fprintf(stderr, "korumeli-content: cannot start the picture libraries\n");
    return 1;
  }
  bool ok = true;
  // The call stands left of && so that a job still runs after an earlier one failed, while ok
  // stays false.
  if (!icons.empty()) ok = content::IconPainter::writeTheme(icons) && ok;
  if (!resources.empty()) ok = content::ResourceBuilder(resources).build() && ok;
  if (!tree.outDir.empty()) ok = content::ContentTreeBuilder(tree).build() && ok;
  IMG_Quit();
  TTF_Quit();
  FcFini();  // releases fontconfig's cache, which leak checkers would report
  return ok ? 0 : 1;
}
