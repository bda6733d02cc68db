// Text.h: a text label. By default its size follows the text (one line per
// "\n"); with a text area set, lines wrap to the area's width (TextBreaks' rules)
// and the size is the area. An ellipsis width cuts each line that is wider with
// "…". Widths come from FontMetrics, so layout is the same headless.
#pragma once

#include <string>
#include <vector>

#include "base/TextAlignment.h"
#include "ui/Widget.h"

namespace engine {

class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  bool init() override;

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setFontName(const std::string& name) { _fontName = name; }  // "" = the default font
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setTextColor(const Color4B& color) { _textColor = color; }  // times the node colour
  const Color4B& getTextColor() const { return _textColor; }
  void setTextHorizontalAlignment(TextHAlignment a) { _hAlign = a; }
  TextHAlignment getTextHorizontalAlignment() const { return _hAlign; }
  void setTextVerticalAlignment(TextVAlignment a) { _vAlign = a; }
  TextVAlignment getTextVerticalAlignment() const { return _vAlign; }

  // A fixed area with wrapping; the content size becomes the area.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const { return _areaSize; }
  // true: the size follows the text again (the area is dropped).
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return _adaptToText; }
  void setContentSize(const Size& size) override;  // also fixes the area

  // Lines wider than this (design units, unscaled) end in an ellipsis; 0 turns it off.
  // The string keeps the whole text; the lines and the size show the cut one.
  void setEllipsisWidth(float width);
  float getEllipsisWidth() const { return _ellipsisWidth; }

  const std::vector<std::string>& getLines() const { return _lines; }  // after wrapping and cutting
  Size getAutoRenderSize() const;  // the size of the text itself, unscaled
  float getLineHeight() const;

 private:
  void relayout();

  std::string _text;
  std::string _fontName;
  float _fontSize = 20.0f;
  Color4B _textColor = Color4B::WHITE;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::TOP;
  bool _adaptToText = true;
  Size _areaSize;
  float _ellipsisWidth = 0.0f;
  std::vector<std::string> _lines;
};

}  // namespace engine
