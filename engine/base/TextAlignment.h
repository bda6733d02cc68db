// TextAlignment.h: where the lines of a text sit in its box, for the text
// widget, the layout reader and the text renderer alike.
#pragma once

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace engine
