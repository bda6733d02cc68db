// OsuText.h: .osu texts for the library tests: the fixture files and small files made
// on the spot from a few lines of hit objects and timing points.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "library/ImportedChart.h"
#include "support/TestPaths.h"

namespace library_test {

inline std::string readFixture(const std::string& name) {
  std::ifstream in(testing_support::dataPath("library/" + name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A mania file of `keys` keys with the given [TimingPoints] and [HitObjects] lines.
inline std::string maniaFile(const std::string& objects, const std::string& timing = "0,500,4,2,0,100,1,0\n",
                             int keys = 7) {
  return "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: 3\n\n[Metadata]\nVersion:Test\n\n"
         "[Difficulty]\nCircleSize:" + std::to_string(keys) + "\n\n[TimingPoints]\n" + timing +
         "\n[HitObjects]\n" + objects;
}

// (time, lane, end) of each note, for comparing whole charts.
using note_tuple_t = std::tuple<int64_t, int, int64_t>;
inline std::vector<note_tuple_t> tuplesOf(const std::vector<library::imported_note_t>& notes) {
  std::vector<note_tuple_t> tuples;
  for (const auto& note : notes) tuples.emplace_back(note.timeMs, note.lane, note.endMs);
  return tuples;
}

}  // namespace library_test
