// Text.cpp: line breaking by measured width and size adaptation.
#include "ui/Text.h"

#include <algorithm>

#include "render/FontMetrics.h"

namespace engine {

namespace {

size_t utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

}  // namespace

Text* Text::create() {
  auto* text = new Text();
  return finishCreate(text, text->init());
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
  Text* label = create();
  if (!label) return nullptr;
  label->setFontName(fontName);
  label->setFontSize(fontSize);
  label->setString(text);
  return label;
}

bool Text::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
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

void Text::setTextAreaSize(const Size& size) {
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

void Text::relayout() {
  _lines.clear();
  size_t start = 0;
  while (true) {
    size_t end = _text.find('\n', start);
    std::string paragraph = _text.substr(start, end == std::string::npos ? end : end - start);
    if (_adaptToText || _areaSize.width <= 0.0f) {
      _lines.push_back(paragraph);
    } else {
      wrapParagraph(paragraph, _areaSize.width);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  Widget::setContentSize(_adaptToText ? getAutoRenderSize() : _areaSize);
}

// Greedy: break after the last space that fits, or between characters when a
// word (or a run of CJK text, which has no spaces) is wider than the line.
void Text::wrapParagraph(const std::string& paragraph, float width) {
  FontMetrics& metrics = FontMetrics::get();
  std::string line;
  size_t lastSpace = std::string::npos;
  for (size_t i = 0; i < paragraph.size();) {
    size_t len = std::min(utf8Length(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
    std::string candidate = line + paragraph.substr(i, len);
    if (!line.empty() && metrics.measureWidth(candidate, _fontSize) > width) {
      if (lastSpace != std::string::npos && paragraph[i] != ' ') {
        _lines.push_back(line.substr(0, lastSpace));
        line = line.substr(lastSpace + 1);
      } else {
        _lines.push_back(line);
        line.clear();
      }
      lastSpace = std::string::npos;
      if (paragraph[i] == ' ') {  // a space at a break is dropped
        i += len;
        continue;
      }
      continue;
    }
    if (paragraph[i] == ' ') lastSpace = line.size();
    line = candidate;
    i += len;
  }
  _lines.push_back(line);
}

}  // namespace engine
