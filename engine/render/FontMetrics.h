// FontMetrics.h: how wide a text is drawn. Text layout and width limits ask
// this; the renderer installs the SDL_ttf implementation, headless tests keep
// the fixed-width fallback so measurements are exact and font-independent.
#pragma once

#include <string>

namespace engine {

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual float measureWidth(const std::string& utf8, float fontSize) = 0;  // design units
  virtual float lineHeight(float fontSize) = 0;                              // design units

  // The installed implementation (never null: the fixed-width fallback by default).
  static FontMetrics& get();
  // Installs an implementation (not owned; null restores the fallback). Main thread only.
  static void set(FontMetrics* metrics);
};

// Fallback: every UTF-8 character is 0.5 × fontSize wide (a CJK character, 3 bytes
// or more, is 1.0 × fontSize); lines are 1.25 × fontSize high.
class FixedWidthFontMetrics : public FontMetrics {
 public:
  float measureWidth(const std::string& utf8, float fontSize) override;
  float lineHeight(float fontSize) override;
};

}  // namespace engine
