// ResultTimingPanel.h: the timing part of the result screen: how many taps came
// early and late, their mean and spread, a histogram across the judge windows, and,
// after enough taps, a button that sets this music's offset to centre them.
// Fills the panel nodes of the result layout ("timingNode"). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "scenes/game/HitRecord.h"

namespace engine {
class Node;
}
class HitStatistics;

class ResultTimingPanel {
 public:
  static constexpr const char* PANEL = "timingNode";
  static constexpr const char* HISTOGRAM = "histogram";
  static constexpr const char* OFFSET_BUTTON = "btnOffset";
  static constexpr const char* OFFSET_HINT = "txtOffsetHint";

  // panel: the layout's "timingNode" (null does nothing). offerOffset: false for a
  // play whose taps are not the player's (autoplay).
  static void setup(engine::Node* panel, const std::vector<hit_record_t>& hits, int musicId, bool offerOffset);

  static std::string signedMs(double ms, int decimals);  // "+8.2 ms", "-3 ms", "0 ms"
  static std::string offerText(int offsetMs);            // the button before the tap
  static std::string doneText(int offsetMs);             // and after it

 private:
  static void fillFigures(engine::Node* panel, const HitStatistics& stats);
  static void drawHistogram(engine::Node* histogram, const HitStatistics& stats);
  static void setupOffer(engine::Node* panel, const HitStatistics& stats, int musicId, bool offerOffset);
};
