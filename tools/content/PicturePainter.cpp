// PicturePainter.cpp: rounded navy panels with one accent colour, drawn small and simple.
#include "PicturePainter.h"

#include <cmath>
#include <functional>
#include <map>

#include "Painter.h"
#include "Palette.h"

namespace content {

namespace {

// Draws small pictures in memory and returns them as PNG bytes, chosen by name through two entry
// points. A resource name picks a drawing function in a chain of comparisons; a thumbnail type is
// looked up in a table of drawers that share one tile size and one set of theme colours. Every
// picture gets its own canvas and is painted from back to front, so later shapes cover earlier
// ones. The name lists have to agree with the comparisons and the table keys, because an unmatched
// name gives an empty result.
constexpr int kThumb = 128;

struct ThemeColours {
  Rgba top, bottom, accent, second, label;
};

// Every theme name other than "crystal" falls through to the standard colours, so an unknown theme
// still gives a picture, while an unknown type does not.
ThemeColours themeColours(const std::string& theme) {
  if (theme == "crystal") return {{52, 28, 104}, {18, 12, 44}, palette::kCrystalIce, palette::kCrystal, {255, 255, 255}};
  return {palette::kNavy, palette::kNavyDeep, palette::kPerfect, palette::kGreat, palette::kText};
}

// Changes just the alpha, so the transparent pixels around a shape start from the shape's own hue
// instead of an unrelated colour.
Rgba clearOf(Rgba c) { return withAlpha(c, 0); }

std::vector<uint8_t> musicPlaceholder() {
  Painter p(200, 200, clearOf(palette::kNavy));
  p.roundedRect(4, 4, 192, 192, 28, palette::kNavyLight, palette::kNavyDeep);
  const Rgba gold = palette::kPerfect;
  p.disc(80, 140, 26, gold, mixColour(gold, palette::kNavy, 0.2f));
  p.disc(140, 124, 26, gold, mixColour(gold, palette::kNavy, 0.2f));
  // Each stem ends flush with the right edge of its note head: 98 + 8 equals 80 + 26, and 158 + 8
  // equals 140 + 26. Moving a head means moving its stem and the beam corners too.
  p.rect(98, 52, 8, 90, gold, gold);
  p.rect(158, 36, 8, 90, gold, gold);
  p.polygon({{98, 52}, {166, 36}, {166, 56}, {98, 72}}, gold);
  return p.encodePng();
}

std::vector<uint8_t> folder() {
  Painter p(200, 200, clearOf(palette::kGreat));
  // The tab goes first: it reaches down to y 80 while the body starts at y 60, so the body hides
  // the tab's lower rounded corners.
  p.roundedRect(20, 40, 80, 40, 12, mixColour(palette::kGreat, palette::kNavy, 0.3f), mixColour(palette::kGreat, palette::kNavy, 0.3f));
  p.roundedRect(16, 60, 168, 116, 18, palette::kGreat, mixColour(palette::kGreat, palette::kNavyDeep, 0.45f));
  p.roundedRect(28, 74, 144, 8, 4, withAlpha(palette::kText, 120), withAlpha(palette::kText, 0));
  return p.encodePng();
}

// The radius of 30 is half the 60-pixel height, which makes both ends full half circles. The gloss
// strip is painted before the text so that it doesn't veil the letters.
std::vector<uint8_t> label(const std::string& text, Rgba colour) {
  Painter p(240, 64, clearOf(colour));
  p.roundedRect(2, 2, 236, 60, 30, colour, mixColour(colour, palette::kNavyDeep, 0.4f));
  p.roundedRect(10, 6, 220, 20, 10, withAlpha(palette::kText, 90), withAlpha(palette::kText, 0));
  p.text(text, 120, 12, 34, palette::kText, Align::Centre);
  return p.encodePng();
}

// An empty letter selects the share symbol; otherwise the letter is drawn and the function returns
// early.
std::vector<uint8_t> socialButton(Rgba colour, const std::string& letter) {
  Painter p(120, 120, clearOf(colour));
  p.roundedRect(4, 4, 112, 112, 26, colour, mixColour(colour, palette::kNavyDeep, 0.35f));
  if (!letter.empty()) {
    p.text(letter, 60, 12, 80, palette::kText, Align::Centre);
    return p.encodePng();
  }
  // Share: three dots joined by two lines.
  p.line({40, 60}, {82, 36}, 7, palette::kText);
  p.line({40, 60}, {82, 84}, 7, palette::kText);
  // The dots come after the lines and share their end points, so they cover the line ends.
  for (Point c : {Point{40, 60}, Point{82, 36}, Point{82, 84}}) p.disc(c.x, c.y, 13, palette::kText, palette::kText);
  return p.encodePng();
}

void thumbBackground(Painter& p, const ThemeColours& c) { p.roundedRect(0, 0, kThumb, kThumb, 18, c.top, c.bottom); }

// y is the top of a shape 26 pixels high. The "note" tile passes 51, which puts the middle at 51 +
// 13 = 64, half the tile; the "theme" tile passes 28 to leave room for a disc and a caption below.
void noteShape(Painter& p, const ThemeColours& c, float y) {
  p.roundedRect(18, y, 92, 26, 13, c.accent, mixColour(c.accent, c.bottom, 0.35f));
  p.roundedRect(26, y + 4, 76, 8, 4, withAlpha(palette::kText, 150), withAlpha(palette::kText, 0));
}

using ThumbDraw = std::function<void(Painter&, const ThemeColours&)>;

// The table is built on the first call, once even if several threads arrive together, and is only
// read afterwards. A new key also needs an entry in thumbnailTypes() to be listed.
const std::map<std::string, ThumbDraw>& thumbDrawers() {
  static const std::map<std::string, ThumbDraw> drawers = {
      {"note", [](Painter& p, const ThemeColours& c) { noteShape(p, c, 51); }},
      {"road",
       [](Painter& p, const ThemeColours& c) {
         p.polygon({{48, 16}, {80, 16}, {120, 116}, {8, 116}}, withAlpha(c.bottom, 255));
         for (int k = 0; k <= 7; ++k) {
           // t runs from 0 to 1 across the road, at the top and the bottom alike. k = 0 joins (48,
           // 16) to (8, 116) and k = 7 joins (80, 16) to (120, 116), exactly the polygon's sides,
           // so eight lines enclose seven lanes.
           const float t = k / 7.0f;
           p.line({48 + 32 * t, 16}, {8 + 112 * t, 116}, 1.5f, withAlpha(c.second, 200));
         }
       }},
      {"gauge",
       [](Painter& p, const ThemeColours& c) {
         p.roundedRect(14, 54, 100, 22, 11, palette::kNavyDeep, palette::kNavyDeep);
         // The fill sits 2 pixels inside the track, which leaves 96 usable pixels; 70 of them show
         // a gauge about 73 percent full.
         p.roundedRect(16, 56, 70, 18, 9, palette::kGood, c.accent);
       }},
      {"score", [](Painter& p, const ThemeColours& c) { p.text("0987654", 64, 44, 28, c.label, Align::Centre, 112); }},
      {"combo",
       [](Painter& p, const ThemeColours& c) {
         p.text("128", 64, 22, 52, c.accent, Align::Centre);
         p.text("COMBO", 64, 82, 20, c.label, Align::Centre);
       }},
      {"button",
       [](Painter& p, const ThemeColours& c) {
         p.disc(64, 64, 40, c.second, mixColour(c.second, c.bottom, 0.5f));
         p.rect(50, 44, 10, 40, c.label, c.label);
         p.rect(68, 44, 10, 40, c.label, c.label);
       }},
      {"flytext",
       [](Painter& p, const ThemeColours& c) {
         p.text("PERFECT", 64, 30, 24, palette::kPerfect, Align::Centre, 116);
         p.text("GREAT", 64, 64, 20, palette::kGreat, Align::Centre);
       }},
      {"bg",
       [](Painter& p, const ThemeColours& c) {
         p.disc(40, 40, 36, withAlpha(c.second, 120), withAlpha(c.second, 0));
         p.disc(96, 90, 44, withAlpha(c.accent, 90), withAlpha(c.accent, 0));
       }},
      {"judge_effect",
       [](Painter& p, const ThemeColours& c) {
         p.disc(64, 64, 30, withAlpha(c.accent, 230), withAlpha(c.accent, 0));
         p.ring(64, 64, 36, 42, withAlpha(c.accent, 200));
         p.ring(64, 64, 50, 53, withAlpha(c.second, 140));
       }},
      {"bar",
       [](Painter& p, const ThemeColours& c) {
         // The three bars start at y 30, 60 and 90; the middle one is twice as thick and more
         // opaque than its neighbours.
         for (int k = 0; k < 3; ++k) p.rect(10, 30 + 30.0f * k, 108, k == 1 ? 4.0f : 2.0f, withAlpha(c.label, k == 1 ? 230 : 120), withAlpha(c.label, 60));
       }},
      {"judge_line",
       [](Painter& p, const ThemeColours& c) {
         p.rect(4, 52, 120, 24, withAlpha(c.accent, 0), withAlpha(c.accent, 140));
         p.rect(4, 62, 120, 5, c.accent, c.accent);
       }},
      {"telop",
       [](Painter& p, const ThemeColours& c) {
         p.roundedRect(8, 40, 112, 48, 14, c.second, mixColour(c.second, c.bottom, 0.5f));
         p.text("READY", 64, 50, 24, c.label, Align::Centre);
       }},
      {"theme",
       [](Painter& p, const ThemeColours& c) {
         noteShape(p, c, 28);
         p.disc(64, 86, 14, withAlpha(c.second, 255), withAlpha(c.second, 120));
       }},
  };
  return drawers;
}

}  // namespace

// Each name needs a branch in resource(). One without a branch yields no bytes, which
// ResourceBuilder counts as a failed build.
std::vector<std::string> PicturePainter::resourceNames() {
  return {"img_music.png", "img_folder.png", "label_result_normal.png", "label_result_hard.png",
          "btn_sns_twitter.png", "btn_sns_facebook.png", "btn_sns.png"};
}

std::vector<uint8_t> PicturePainter::resource(const std::string& name) {
  if (name == "img_music.png") return musicPlaceholder();
  if (name == "img_folder.png") return folder();
  if (name == "label_result_normal.png") return label("NORMAL", palette::kGood);
  if (name == "label_result_hard.png") return label("HARD", palette::kHard);
  if (name == "btn_sns_twitter.png") return socialButton({29, 161, 242}, "t");
  if (name == "btn_sns_facebook.png") return socialButton({24, 119, 242}, "f");
  if (name == "btn_sns.png") return socialButton(palette::kNavyLight, "");
  return {};
}

std::vector<std::string> PicturePainter::thumbnailTypes() {
  std::vector<std::string> types = {"note", "road", "gauge", "score", "combo", "button", "flytext",
                                    "bg", "judge_effect", "bar", "judge_line", "telop", "theme"};
  return types;
}

// The type is checked before a canvas is made. The background must precede the drawer, since it
// fills the whole tile.
std::vector<uint8_t> PicturePainter::thumbnail(const std::string& theme, const std::string& type) {
  const auto& drawers = thumbDrawers();
  const auto it = drawers.find(type);
  if (it == drawers.end()) return {};
  const ThemeColours c = themeColours(theme);
  Painter p(kThumb, kThumb, clearOf(c.bottom));
  thumbBackground(p, c);
  it->second(p, c);
  // The caption is added here because a drawer receives the colours but not the theme's name.
  if (type == "theme") p.text(theme == "crystal" ? "CRYSTAL" : "STANDARD", 64, 104, 16, c.label, Align::Centre, 116);
  return p.encodePng();
}

}  // namespace content
