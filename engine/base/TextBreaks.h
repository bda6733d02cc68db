// TextBreaks.h: where a line of text may break and how a line too long is cut.
// Latin text breaks after spaces (and after a hyphen inside a word); Japanese text
// breaks between any two characters, except before closing marks and small kana
// (、。」ー っ …) and after opening brackets (「（ …). A word wider than the line
// is cut between characters. Widths come from the caller, so the same rules serve
// the text widget (design units) and the text renderer (pixels).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

using TextMeasure = std::function<float(const std::string& utf8)>;

inline constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

// Kana, CJK ideographs, CJK punctuation and full-width forms.
bool isIdeographic(char32_t c);
// Whether a line may end between these two code points.
bool canBreakBetween(char32_t before, char32_t after);

// One paragraph (no '\n') as lines no wider than width, greedily; spaces at a
// break are dropped. An empty paragraph is one empty line.
std::vector<std::string> breakLines(const std::string& paragraph, float width, const TextMeasure& measure);

// The line itself when it fits in width; else its longest start that fits with an
// ellipsis after it (trailing spaces dropped); "" when not even the ellipsis fits.
std::string ellipsize(const std::string& line, float width, const TextMeasure& measure);

}  // namespace engine
