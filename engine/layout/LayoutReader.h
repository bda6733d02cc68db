// LayoutReader.h: builds node trees and timelines from our JSON layout files
// (kept under the game's ".csb" names; the format is in docs/layout-format.md).
// A file that is missing or malformed gives null and one log line
// ("LAYOUT: <file>: <reason>"); unknown fields are ignored. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Node;
class Timeline;

class LayoutReader {
 public:
  // Reads the file through FileUtils (search paths apply).
  static Node* createNode(const std::string& file);
  // Also builds the file's timeline into *timeline (autoreleased; null when the
  // file has none). The timeline is not run: the caller decides.
  static Node* createNodeWithTimeline(const std::string& file, Timeline** timeline);
  static Timeline* createTimeline(const std::string& file);  // the timeline alone

  // The same from the file's text; label names it in log lines.
  static Node* loadFromString(const std::string& json, const std::string& label,
                              Timeline** timeline = nullptr);
  static Timeline* loadTimelineFromString(const std::string& json, const std::string& label);

  static constexpr int MAX_DEPTH = 64;  // deeper trees are refused as malformed

  // Turns each text a layout carries (labels, button titles, text field hints) into the
  // text shown, as it is read: the game's translation. Empty texts are left alone; none
  // set (the default) shows the files' texts.
  using TextHook = std::function<std::string(const std::string&)>;
  static void setTextHook(TextHook hook);
};

}  // namespace engine
