// Text.cpp: line breaking by measured width and size adaptation.
#include "ui/Text.h"

#include <algorithm>

#include "base/TextBreaks.h"
#include "render/FontMetrics.h"

namespace engine {

Text* Text::create() {
  auto* text = new Text();
  return finishCreate(text, text->init());
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  Text* label = create();
  if (!label) return nullptr;
  // The font name is only stored; the two calls after it each run relayout, so on return the lines
  // and the size match the final size and text.
  label->setFontName(fontName);
  label->setFontSize(fontSize);
  label->setString(text);
  return label;
}

bool Text::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // Even an empty label gets a size here: the empty string is one empty line, so the label is one
  // line high from the start.
  relayout();
  return true;
}

void Text::setString(const std::string& text) {
  _text = text;
  relayout();
}

void Text::setFontSize(float size) {
  _fontSize = std::max(1.0f, size);
  relayout();
}

void Text::setEllipsisWidth(float width) {
  _ellipsisWidth = std::max(0.0f, width);
  relayout();
}

void Text::setTextAreaSize(const Size& size) {
  // The flag and the area must both be set before relayout, which reads them to decide whether to
  // wrap and which size to take on.
  _adaptToText = false;
  _areaSize = size;
  relayout();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
  if (!ignore && _adaptToText) _areaSize = getContentSize();  // the box starts as big as the text
  _adaptToText = ignore;
  relayout();
}

void Text::setContentSize(const Size& size) {
  if (_adaptToText) {
    Widget::setContentSize(size);  // until the text changes again
    return;
  }
  _areaSize = size;
  relayout();  // the lines wrap at the new width
}

float Text::getLineHeight() const { return FontMetrics::get().lineHeight(_fontSize); }

Size Text::getAutoRenderSize() const {
  float width = 0.0f;
  for (const auto& line : _lines) width = std::max(width, FontMetrics::get().measureWidth(line, _fontSize));
  return {width, getLineHeight() * static_cast<float>(std::max<size_t>(1, _lines.size()))};
}

// Rebuilds the lines from the whole string, then the size from the lines, so every setter that
// affects either ends here. Paragraphs split at each newline and empty ones are kept: "a\n\nb"
// gives "a", "", "b", and a trailing newline gives a last empty line.
void Text::relayout() {
  _lines.clear();
  FontMetrics& metrics = FontMetrics::get();
  const float size = _fontSize;
  const TextMeasure measure = [&metrics, size](const std::string& line) { return metrics.measureWidth(line, size); };
  // An area without a positive width cannot wrap anything, so its paragraphs stay whole while the
  // size is still the area.
  const bool wrap = !_adaptToText && _areaSize.width > 0.0f;
  size_t start = 0;
  while (true) {
    size_t end = _text.find('\n', start);
    std::string paragraph = _text.substr(start, end == std::string::npos ? end : end - start);
    if (wrap) {
      for (std::string& line : breakLines(paragraph, _areaSize.width, measure)) _lines.push_back(std::move(line));
    } else {
      _lines.push_back(std::move(paragraph));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Cutting comes after wrapping and before measuring, so a label that follows its text shrinks to
  // the cut lines.
  if (_ellipsisWidth > 0.0f)
    for (std::string& line : _lines) line = ellipsize(line, _ellipsisWidth, measure);
  // Calls the base version on purpose: with a fixed area, the override in this class would call
  // relayout again without end.
  Widget::setContentSize(_adaptToText ? getAutoRenderSize() : _areaSize);
}

}  // namespace engine
