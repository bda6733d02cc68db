// LibraryRefresh.h: what follows a change of the local library (an import, a removal): its
// musics joined to the catalogue again, the browser tree rebuilt, and the select screen,
// when there is one, showing the new tree where it was (or at the nearest folder still
// there, when the music or folder it showed is gone). Main thread only.
#pragma once

#include <string>

class LibraryRefresh {
 public:
  static void apply();

  // The longest start of a list path that still names nodes of the tree, in the same form
  // ("/artist/12" for "/artist/12/345" once 345 is gone); "" when not even its first name does.
  static std::string nearestPath(const std::string& path);
};
