// WidgetDrawers.cpp: content drawers for Text, TextField and LoadingBar, and the clip test of scroll views.
#include "render/WidgetDrawers.h"

#include "render/SceneDrawer.h"
#include "ui/FontMetrics.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace engine {

namespace {

// Paints label lines and the filled part of loading bars. Each content drawer tests the node's
// type, returns false for a node that is not its own and true once it has dealt with one, even if
// nothing was painted. install() registers both drawers along with the clip test. Positions are
// local to the node, with y running up from the bottom of its content size.
const Color4B kPlaceholderColor{150, 156, 176, 255};

// Lines as the label wrapped them, placed by its alignment inside its content size.
void drawLines(Text& text, NodePainter& painter, const std::vector<std::string>& lines, const Color4B& color) {
  const Size& size = text.getContentSize();
  const float lineHeight = text.getLineHeight();
  const float block = lineHeight * static_cast<float>(lines.size());
  // Top of the whole block: for a height of 100 and three lines of 20 it is 100 by default, (100 +
  // 60) / 2 = 80 for CENTER and 60 for BOTTOM.
  float top = size.height;
  if (text.getTextVerticalAlignment() == TextVAlignment::CENTER) top = (size.height + block) / 2.0f;
  if (text.getTextVerticalAlignment() == TextVAlignment::BOTTOM) top = block;
  FontMetrics& metrics = FontMetrics::get();
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line still takes up its height, because y comes from the index.
    if (lines[i].empty()) continue;
    float width = metrics.measureWidth(lines[i], text.getFontSize());
    float x = 0.0f;
    if (text.getTextHorizontalAlignment() == TextHAlignment::CENTER) x = (size.width - width) / 2.0f;
    if (text.getTextHorizontalAlignment() == TextHAlignment::RIGHT) x = size.width - width;
    float y = top - lineHeight * static_cast<float>(i + 1);
    painter.drawText(lines[i], text.getFontSize(), color, x, y);
  }
}

bool drawText(Node& node, NodePainter& painter) {
  auto* text = dynamic_cast<Text*>(&node);
  if (!text) return false;
  if (text->getLook().isDrawn()) painter.drawLook(text->getLook(), {0, 0, text->getContentSize().width, text->getContentSize().height});
  auto* field = dynamic_cast<TextField*>(text);
  if (field && text->getString().empty() && !field->getPlaceHolder().empty()) {
    // The placeholder goes in as a single line, without the label's wrapping.
    drawLines(*text, painter, {field->getPlaceHolder()}, kPlaceholderColor);
  } else {
    drawLines(*text, painter, text->getLines(), text->getTextColor());
  }
  return true;
}

bool drawBar(Node& node, NodePainter& painter) {
  auto* bar = dynamic_cast<LoadingBar*>(&node);
  if (!bar) return false;
  const Size& size = bar->getContentSize();
  float filled = size.width * bar->getPercent() / 100.0f;
  if (filled <= 0.0f) return true;
  // A bar 200 wide at 25 percent fills 50; with RIGHT it starts at 150, so its right edge stays
  // put.
  float x = bar->getDirection() == LoadingBar::Direction::RIGHT ? size.width - filled : 0.0f;
  painter.drawLook(bar->getLook(), {x, 0, filled, size.height});
  return true;
}

}  // namespace

void WidgetDrawers::install(SceneDrawer& drawer) {
  drawer.addContentDrawer(drawText);
  drawer.addContentDrawer(drawBar);
  drawer.setClipTest([](const Node& node) {
    auto* scroll = dynamic_cast<const ScrollView*>(&node);
    return scroll && scroll->isClippingEnabled();
  });
}

}  // namespace engine
