// DifficultyPairing.h: how a set's playable charts become musics with the game's two
// difficulty buttons. The charts are ordered by level, then by note count (ties keep
// the set's order); one or two charts make one music, the easier on normal and the
// harder on hard (one chart: normal only). More charts make ceil(n/2) musics of
// consecutive pairs, each titled "Title [Version A / Version B]", or "Title [Version]"
// for a single last one. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace library {

struct pairing_chart_t {
  int level = 0;
  size_t noteCount = 0;
  std::string difficultyName;
};

struct pairing_part_t {
  std::vector<size_t> charts;  // indexes of the input, normal first; one or two
  std::string titleSuffix;     // "", or " [Version A / Version B]" when the set makes several musics
};

class DifficultyPairing {
 public:
  static std::vector<pairing_part_t> pair(const std::vector<pairing_chart_t>& charts);
};

}  // namespace library
