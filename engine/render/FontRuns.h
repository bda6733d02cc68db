// FontRuns.h: a line of text cut into runs that one face draws each. Japanese
// characters (TextBreaks' isIdeographic) and whatever the Latin face lacks go to
// the Japanese face, the rest to the Latin face; spaces stay in the run they sit
// in, so a phrase of either script is drawn (and kerned) in one piece.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/FontCache.h"

namespace engine {

struct FontRun {
  size_t offset = 0;  // bytes into the text
  size_t length = 0;
  FontFace face = FontFace::Latin;
};

std::vector<FontRun> splitFontRuns(const std::string& utf8, const std::function<bool(char32_t)>& latinHas);

}  // namespace engine
