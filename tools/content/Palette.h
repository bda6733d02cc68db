// Palette.h: the colours of the game's visual language, shared by every picture we draw.
#pragma once

#include "Painter.h"

namespace content::palette {

inline constexpr Rgba kNavyDeep{10, 16, 38};     // screen background
inline constexpr Rgba kNavy{22, 33, 72};         // panels
inline constexpr Rgba kNavyLight{44, 62, 120};   // panel highlights, borders
inline constexpr Rgba kText{240, 244, 255};      // text on panels
inline constexpr Rgba kPerfect{255, 200, 40};    // gold
inline constexpr Rgba kGreat{40, 210, 240};      // cyan
inline constexpr Rgba kGood{90, 210, 110};       // green
inline constexpr Rgba kMiss{140, 146, 160};      // grey
inline constexpr Rgba kHard{236, 72, 120};       // the hard difficulty's label
inline constexpr Rgba kCrystal{170, 140, 255};   // accent of the "crystal" theme
inline constexpr Rgba kCrystalIce{200, 240, 255};

}  // namespace content::palette
