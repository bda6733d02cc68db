// XWindowGeometry.h: a window's place and size as the X server has them (xwininfo from
// x11-utils), which is what the player sees: without a window manager SDL may report a
// full screen the server never made.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

struct XWindowGeometry {
  int x = -1, y = -1, width = -1, height = -1;  // -1 each when xwininfo did not answer
  bool operator==(const XWindowGeometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const XWindowGeometry& g);

// which: xwininfo's choice of window, {"-name", title} or {"-root"}. scratchDir takes its output.
XWindowGeometry xWindowGeometry(const std::vector<std::string>& which, const std::string& scratchDir);

}  // namespace testing_support
