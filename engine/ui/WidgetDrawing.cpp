// WidgetDrawing.cpp: content drawers for Text, TextField and LoadingBar; the widget clip test.
#include "ui/WidgetDrawing.h"

#include "render/SceneDrawer.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace engine {

namespace {

// Lines as the label laid them out, each one drawn on its own: the widths the
// label measured and the ones drawn come from the same font.
void drawLines(const Text& text, const std::vector<std::string>& lines, const Color4B& color, NodePainter& painter) {
  const Size& box = text.getContentSize();
  float lineHeight = text.getLineHeight();
  float total = lineHeight * static_cast<float>(lines.size());
  // top is the upper edge of the block of lines, with y growing upwards. For a box 100 high and
  // two lines of 20, total is 40: top is 100 for TOP, 70 for CENTER and 40 for BOTTOM.
  float top = box.height;
  if (text.getTextVerticalAlignment() == TextVAlignment::CENTER) top = (box.height + total) / 2.0f;
  if (text.getTextVerticalAlignment() == TextVAlignment::BOTTOM) top = total;
  TextHAlignment align = text.getTextHorizontalAlignment();
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line draws nothing but keeps its row, since y depends on the index.
    if (lines[i].empty()) continue;
    TextImage image = painter.renderer().textImage(lines[i], text.getFontSize(), {color.r, color.g, color.b, color.a});
    if (!image.texture) continue;
    // An image wider than the box gets a negative x when centred or right-aligned, so it sticks
    // out on both sides or on the left.
    float x = align == TextHAlignment::LEFT ? 0.0f
              : align == TextHAlignment::CENTER ? (box.width - image.width) / 2.0f
                                           : box.width - image.width;
    // Finds the bottom of the row, then centres the image in it. With top 70, a line height of 20
    // and an image 16 high, the first line sits at 50 + 2 = 52.
    float y = top - lineHeight * static_cast<float>(i + 1) + (lineHeight - image.height) / 2.0f;
    // The text colour is already in the image, so white is passed to tint here; passing the text
    // colour would apply it twice.
    painter.drawTexture(image.texture, {x, y, image.width, image.height}, painter.tint(Color4B::WHITE));
  }
}

bool drawText(Node& node, NodePainter& painter) {
  auto* text = dynamic_cast<Text*>(&node);
  if (!text) return false;
  // The look goes first so that the text lies on top of it.
  if (node.getLook().isDrawn()) painter.drawLook(node.getLook(), {0, 0, node.getContentSize().width, node.getContentSize().height});
  auto* field = dynamic_cast<TextField*>(text);
  if (field && text->getString().empty() && !field->getPlaceHolder().empty()) {
    Color4B grey(WidgetDrawing::kPlaceholderGrey, WidgetDrawing::kPlaceholderGrey, WidgetDrawing::kPlaceholderGrey,
                 text->getTextColor().a);
    // The placeholder is not part of the laid-out lines, so it is drawn as a single line, neither
    // wrapped nor cut. It follows the label's alignment and keeps the text colour's alpha.
    drawLines(*text, {field->getPlaceHolder()}, grey, painter);
  } else {
    drawLines(*text, text->getLines(), text->getTextColor(), painter);
  }
  return true;
}

bool drawLoadingBar(Node& node, NodePainter& painter) {
  auto* bar = dynamic_cast<LoadingBar*>(&node);
  if (!bar) return false;
  const Size& size = node.getContentSize();
  float filled = size.width * bar->getPercent() / 100.0f;
  // Still true with nothing to draw, as the node is a loading bar either way; false is kept for
  // other nodes.
  if (filled <= 0.0f || !node.getLook().isDrawn()) return true;
  // For a bar 200 wide at 25 percent, filled is 50: LEFT shows 0 to 50, the other direction 150 to
  // 200.
  float x = bar->getDirection() == LoadingBar::Direction::LEFT ? 0.0f : size.width - filled;
  // The look is drawn at full size and clipped to the filled part, so progress uncovers the
  // picture instead of squeezing it. The pop must follow, or the clip would stay on for later
  // drawing.
  painter.pushClip({x, 0, filled, size.height});
  painter.drawLook(node.getLook(), {0, 0, size.width, size.height});
  painter.popClip();
  return true;
}

}  // namespace

void WidgetDrawing::install(SceneDrawer& drawer) {
  drawer.addContentDrawer(drawText);
  drawer.addContentDrawer(drawLoadingBar);
  // Nodes that are not widgets never clip; for widgets the virtual isClippingEnabled decides, the
  // same test that isClippedAt uses for touches.
  drawer.setClipTest([](const Node& node) {
    auto* widget = dynamic_cast<const Widget*>(&node);
    return widget && widget->isClippingEnabled();
  });
}

}  // namespace engine
