// DesignResolution.h: the design area the engine starts with, and the two ways
// it is fitted to the output. The game sets its own size through the Director;
// these are only the defaults until it does (and of the initial window).
#pragma once

namespace engine {

inline constexpr float kDefaultDesignWidth = 960.0f;   // design units
inline constexpr float kDefaultDesignHeight = 540.0f;

enum class ResolutionPolicy {
  SHOW_ALL,   // the whole design area, uniformly scaled, letterboxed in the output
  EXACT_FIT,  // the design area stretched to the whole output
};

}  // namespace engine
