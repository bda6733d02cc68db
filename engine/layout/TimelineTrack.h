// TimelineTrack.h: the key frames of one property of one node of a layout,
// addressed by a path relative to the node the timeline runs on ("" = itself).
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class TimelineProperty {
  Position,  // x, y (parent space)
  Scale,     // x, y
  Rotation,  // degrees, clockwise
  Opacity,   // 0..255
  Visible,   // 0 or 1, never tweened
  Color,     // r, g, b 0..255
  Percent,   // loading bar fill 0..100
};

enum class TimelineEase {
  None,    // hold this key's value until the next key
  Linear,
  InOut,   // quadratic in-out
};

struct TimelineKeyFrame {
  int frame = 0;
  float value[3] = {0, 0, 0};
  TimelineEase ease = TimelineEase::Linear;  // how to get from this key to the next
};

struct TimelineTrack {
  std::string path;
  TimelineProperty property = TimelineProperty::Position;
  std::vector<TimelineKeyFrame> frames;  // ascending frame numbers
};

}  // namespace engine
