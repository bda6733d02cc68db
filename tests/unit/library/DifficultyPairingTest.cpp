// DifficultyPairingTest.cpp: a set's charts onto the two difficulty buttons.
#include <gtest/gtest.h>

#include "library/DifficultyPairing.h"

using library::DifficultyPairing;
using library::pairing_chart_t;
using library::pairing_part_t;

TEST(DifficultyPairing, ChartsAreOrderedByLevelThenNotesAndPaired) {
  struct pairing_case_t {
    const char* what;
    // A chart's position in this list is the number that parts refers to, so reordering a row's
    // charts means renumbering its parts.
    std::vector<pairing_chart_t> charts;
    std::vector<std::vector<size_t>> parts;
    std::vector<std::string> suffixes;
  };
  // Levels 12, 2 and 7 sort to positions 1, 2, 0, which split into {1, 2} and {0}. A suffix is
  // expected once there are two parts; a lone part has an empty one, even when it holds two
  // charts.
  const pairing_case_t cases[] = {
      {"one chart: normal only", {{5, 300, "Only"}}, {{0}}, {""}},
      {"two charts: the easier on normal", {{9, 800, "Hard"}, {3, 200, "Easy"}}, {{1, 0}}, {""}},
      {"equal levels: fewer notes first", {{6, 900, "Dense"}, {6, 400, "Sparse"}}, {{1, 0}}, {""}},
      {"equal levels and notes: the set's order", {{6, 400, "First"}, {6, 400, "Second"}}, {{0, 1}}, {""}},
      {"three charts: a pair, then one",
       {{12, 1500, "Insane"}, {2, 150, "Easy"}, {7, 600, "Normal"}},
       {{1, 2}, {0}},
       {" [Easy / Normal]", " [Insane]"}},
      {"four charts: two pairs",
       {{4, 1, "B"}, {3, 1, "A"}, {8, 1, "D"}, {6, 1, "C"}},
       {{1, 0}, {3, 2}},
       {" [A / B]", " [C / D]"}},
  };
  for (const pairing_case_t& c : cases) {
    const std::vector<pairing_part_t> parts = DifficultyPairing::pair(c.charts);
    // Fatal, because the loop below indexes c.parts and c.suffixes by the size of the result.
    ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].charts, c.parts[i]) << c.what;
      EXPECT_EQ(parts[i].titleSuffix, c.suffixes[i]) << c.what;
    }
  }
  EXPECT_TRUE(DifficultyPairing::pair({}).empty());
}
