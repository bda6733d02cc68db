// IconPainter.cpp: drawn in a 256-unit square and scaled, so every size is the same picture.
#include "IconPainter.h"

#include "FileOutput.h"
#include "Painter.h"
#include "Palette.h"

namespace content {

namespace {

constexpr float kUnits = 256.0f;
constexpr int kLanes = 7;

// The road narrows toward the top, as the play field's camera shows it.
struct Road {
  float topLeft = 92, topRight = 164, top = 40;
  float bottomLeft = 26, bottomRight = 230, bottom = 232;
  float x(float lane, float y) const {  // lane 0..7 across, y down the road
    const float t = (y - top) / (bottom - top);
    const float left = topLeft + (bottomLeft - topLeft) * t, right = topRight + (bottomRight - topRight) * t;
    return left + (right - left) * lane / kLanes;
  }
};

// A note on lane `lane` centred at road height y.
void note(Painter& p, const Road& road, float s, int lane, float y, float h, Rgba colour) {
  const float inset = 0.12f;
  const float top = y - h / 2, bottom = y + h / 2;
  p.polygon({{road.x(lane + inset, top) * s, top * s},
             {road.x(lane + 1 - inset, top) * s, top * s},
             {road.x(lane + 1 - inset, bottom) * s, bottom * s},
             {road.x(lane + inset, bottom) * s, bottom * s}},
            colour);
}

}  // namespace

std::vector<uint8_t> IconPainter::png(int size) {
  const float s = static_cast<float>(size) / kUnits;
  Painter p(size, size, withAlpha(palette::kNavyDeep, 0));
  p.roundedRect(8 * s, 8 * s, 240 * s, 240 * s, 48 * s, palette::kNavy, palette::kNavyDeep);
  const Road road;
  p.polygon({{road.topLeft * s, road.top * s},
             {road.topRight * s, road.top * s},
             {road.bottomRight * s, road.bottom * s},
             {road.bottomLeft * s, road.bottom * s}},
            palette::kNavyLight);
  // Lane borders blur into grey below 32 pixels: the small sizes keep the road plain.
  if (size >= 32) {
    for (int k = 1; k < kLanes; ++k) {
      p.line({road.x(k, road.top) * s, road.top * s}, {road.x(k, road.bottom) * s, road.bottom * s}, 2.5f * s,
             withAlpha(palette::kNavyDeep, 200));
    }
  }
  const float judge = 196;
  p.line({road.x(0, judge) * s, judge * s}, {road.x(kLanes, judge) * s, judge * s}, 9 * s, palette::kPerfect);
  note(p, road, s, 1, 150, 18, palette::kGreat);
  note(p, road, s, 3, 112, 14, palette::kPerfect);
  note(p, road, s, 5, 176, 20, palette::kGood);
  return p.encodePng();
}

bool IconPainter::writeTheme(const std::string& dir) {
  bool ok = true;
  for (int size : SIZES) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    ok = writeFile(dir + "/hicolor/" + name + "/apps/korumeli.png", png(size)) && ok;
  }
  return ok;
}

}  // namespace content
