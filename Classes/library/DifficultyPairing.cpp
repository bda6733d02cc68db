// DifficultyPairing.cpp: order, then pairs.
#include "library/DifficultyPairing.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace library {

// Sorts the positions of the charts rather than the charts, then cuts the sorted list into parts,
// so each part points back into the caller's vector.
std::vector<pairing_part_t> DifficultyPairing::pair(const std::vector<pairing_chart_t>& charts) {
  std::vector<size_t> order(charts.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stability matters: order starts as 0, 1, 2..., so equal charts stay in input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(charts[a].level, charts[a].noteCount) < std::tie(charts[b].level, charts[b].noteCount);
  });
  std::vector<pairing_part_t> parts;
  // No charts give no parts at all.
  if (order.size() <= 2) {
    if (!order.empty()) parts.push_back({order, ""});
    return parts;
  }
  // With five charts first is 0, 2 and 4; at 4 there is no position 5, so the last part holds one
  // chart.
  for (size_t first = 0; first < order.size(); first += 2) {
    pairing_part_t part;
    part.charts.push_back(order[first]);
    std::string names = charts[order[first]].difficultyName;
    if (first + 1 < order.size()) {
      part.charts.push_back(order[first + 1]);
      names += " / " + charts[order[first + 1]].difficultyName;
    }
    part.titleSuffix = " [" + names + "]";
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace library
