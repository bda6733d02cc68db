// FontRuns.cpp: the face of each code point, spaces taking their neighbours' face.
#include "render/FontRuns.h"

#include "base/TextBreaks.h"
#include "base/Utf8.h"

namespace engine {

std::vector<FontRun> splitFontRuns(const std::string& utf8, const std::function<bool(char32_t)>& latinHas) {
  std::vector<FontRun> runs;
  size_t leadingSpaces = 0;  // bytes of spaces before the first run, which join it
  for (const CodePoint& cp : codePoints(utf8)) {
    if (cp.value == U' ') {
      if (runs.empty()) leadingSpaces += cp.length;
      else runs.back().length += cp.length;
      continue;
    }
    const FontFace face = isIdeographic(cp.value) || !latinHas(cp.value) ? FontFace::Japanese : FontFace::Latin;
    if (!runs.empty() && runs.back().face == face) {
      runs.back().length += cp.length;
    } else if (runs.empty()) {
      runs.push_back({0, leadingSpaces + cp.length, face});
    } else {
      runs.push_back({cp.offset, cp.length, face});
    }
  }
  if (runs.empty() && leadingSpaces) runs.push_back({0, leadingSpaces, FontFace::Latin});
  return runs;
}

}  // namespace engine
