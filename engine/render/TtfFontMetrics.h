// TtfFontMetrics.h: text widths and line heights measured with the fonts the
// renderer draws with, so width limits match what is drawn. Main thread only.
#pragma once

#include "render/FontCache.h"
#include "render/FontMetrics.h"

namespace engine {

class TtfFontMetrics : public FontMetrics {
 public:
  explicit TtfFontMetrics(FontCache& fonts) : _fonts(fonts) {}

  // Width of the widest line ('\n' separates lines), in design units.
  float measureWidth(const std::string& utf8, float fontSize) override;
  float lineHeight(float fontSize) override;

 private:
  FontCache& _fonts;
  FixedWidthFontMetrics _fallback;  // when the font cannot be opened at that size
};

}  // namespace engine
