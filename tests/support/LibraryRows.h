// LibraryRows.h: musics put straight into a library index, with no chart set behind them, for
// the tests and benchmarks of what reads the index (the catalogue join, the browser tree, the
// select screen). Each gets its folder with a drawn jacket and a small chart file that is not
// meant to be played.
//
//   library::LibraryIndex index;
//   index.open(dataDir);
//   auto ids = testing_support::addLibraryRows(index, {{"Harbour", "", "Dock Band"}});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/LibraryIndex.h"

namespace testing_support {

struct library_row_t {
  std::string title;
  std::string titleReading;  // "" for none
  std::string artist;
  std::string artistReading;
  int levelNormal = 3;
  int levelHard = 8;           // 0: the music has no hard chart
  int64_t importedAtMs = 1700000000000;
  int jacketSide = 64;         // pixels of the drawn jacket; 0 writes a stub file
};

// The rows' ids, in the order given; empty when the index refused them. One transaction per
// call; the set keys are made from the titles and the call's place, so calls never collide.
std::vector<int32_t> addLibraryRows(library::LibraryIndex& index, const std::vector<library_row_t>& rows);

}  // namespace testing_support
