// JacketPainter.cpp: a colour wash and motif per artist style, the title on a rounded panel.
#include "JacketPainter.h"

#include <cmath>
#include <string>

#include "Painter.h"
#include "Palette.h"
#include "Rng.h"

namespace content {

namespace {

// Paints square JPEG pictures in layers: a background in the style's colours, a scattered motif,
// then panels and text on top so that they stay readable. Jackets and artist pictures share the
// colour table and the motif code but differ in motif scale and layout. The scatter is seeded from
// the music or artist id, so pictures of one style still differ. Both return empty bytes if the
// painter cannot be set up, which the tree builder counts as a failure.
constexpr int kJpegQuality = 88;

struct StyleColours {
  Rgba from, to, accent;
};

StyleColours coloursFor(StyleKind s) {
  switch (s) {
    case StyleKind::SynthPop: return {{236, 72, 153}, {76, 29, 149}, {255, 236, 150}};
    case StyleKind::Eurobeat: return {{127, 29, 29}, {12, 10, 24}, {250, 204, 21}};
    case StyleKind::Ballad: return {{15, 40, 90}, {20, 120, 140}, {235, 240, 255}};
    case StyleKind::Chiptune: return {{34, 211, 238}, {30, 64, 175}, {255, 255, 255}};
  }
  // A fallback for values outside the enum; a new style needs its own case here and in `motif`.
  return {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
}

std::string firstCharacter(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  // The cast matters where `char` is signed: bytes above 0x7F would be negative and count as
  // one-byte characters.
  const auto lead = static_cast<unsigned char>(utf8[0]);
  // The lead byte gives the length of the UTF-8 sequence: "星" starts with 0xE6, so three bytes are
  // kept. Cutting elsewhere would leave broken text.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return utf8.substr(0, length);
}

// Two thin diamonds, one upright and one lying, cross to form a four-pointed star.
void sparkle(Painter& p, float x, float y, float r, Rgba c) {
  p.polygon({{x, y - r}, {x + r * 0.22f, y}, {x, y + r}, {x - r * 0.22f, y}}, c);
  p.polygon({{x - r, y}, {x, y - r * 0.22f}, {x + r, y}, {x, y + r * 0.22f}}, c);
}

void motif(Painter& p, StyleKind style, Rng& rng, Rgba accent, float scale) {
  const float s = JacketPainter::kSize;
  switch (style) {
    case StyleKind::SynthPop:
      for (int i = 0; i < 26; ++i) {
        // Centres stay in the upper 70 percent, mostly above the title panel.
        sparkle(p, static_cast<float>(rng.uniform()) * s, static_cast<float>(rng.uniform()) * s * 0.7f,
                (6.0f + 22.0f * static_cast<float>(rng.uniform())) * scale, withAlpha(accent, static_cast<uint8_t>(rng.range(120, 255))));
      }
      break;
    case StyleKind::Eurobeat:
      for (int i = 0; i < 18; ++i) {
        const float y = static_cast<float>(rng.uniform()) * s;
        const float x = static_cast<float>(rng.uniform()) * s;
        // Each streak rises 120 pixels over a run of 320, and may start or end outside the
        // picture.
        p.line({x - 160, y + 60}, {x + 160, y - 60}, (2.0f + 6.0f * static_cast<float>(rng.uniform())) * scale,
               withAlpha(accent, static_cast<uint8_t>(rng.range(60, 200))));
      }
      break;
    case StyleKind::Ballad:
      p.disc(s * 0.68f, s * 0.3f, 70 * scale, withAlpha(accent, 255), withAlpha(accent, 200));
      // The larger, faint disc shares the moon's centre and fades to nothing at its rim, which
      // makes a halo.
      p.disc(s * 0.68f, s * 0.3f, 110 * scale, withAlpha(accent, 40), withAlpha(accent, 0));
      for (int i = 0; i < 14; ++i) {
        p.disc(static_cast<float>(rng.uniform()) * s, static_cast<float>(rng.uniform()) * s * 0.75f, (2 + 10 * static_cast<float>(rng.uniform())) * scale,
               withAlpha(accent, 140), withAlpha(accent, 0));
      }
      break;
    case StyleKind::Chiptune: {
      const float cell = 25 * scale;
      for (int i = 0; i < 40; ++i) {
        // Positions snap down to the cell grid: with 25-pixel cells, x = 137 becomes 125. Squares
        // are drawn 3 pixels smaller than a cell, so neighbours stay apart.
        const float x = std::floor(static_cast<float>(rng.uniform()) * s / cell) * cell;
        const float y = std::floor(static_cast<float>(rng.uniform()) * s * 0.7f / cell) * cell;
        p.rect(x, y, cell - 3, cell - 3, withAlpha(accent, static_cast<uint8_t>(rng.range(80, 230))), withAlpha(accent, 60));
      }
      break;
    }
  }
}

}  // namespace

std::vector<uint8_t> JacketPainter::jacket(const DemoMusic& music, const DemoArtist& artist) {
  const StyleColours c = coloursFor(artist.style);
  Painter p(kSize, kSize, c.to);
  if (!p.ok()) return {};
  // The id is widened before multiplying, so the product is formed in 64 bits. Changing the
  // multiplier rearranges every jacket.
  Rng rng(static_cast<uint64_t>(music.id) * 7919u);
  p.diagonalWash(c.from, c.to);
  motif(p, artist.style, rng, c.accent, 1.0f);
  // The panel spans x 20 to 380, so its middle is the 200 on which both texts are centred.
  p.roundedRect(20, 270, 360, 110, 18, withAlpha(palette::kNavy, 200), withAlpha(palette::kNavyDeep, 230));
  p.text(music.title, 200, 285, 34, palette::kText, Align::Centre, 340);
  p.text(artist.name, 200, 335, 22, withAlpha(c.accent, 255), Align::Centre, 340);
  return p.encodeJpeg(kJpegQuality);
}

std::vector<uint8_t> JacketPainter::artistPicture(const DemoArtist& artist) {
  const StyleColours c = coloursFor(artist.style);
  Painter p(kSize, kSize, c.to);
  if (!p.ok()) return {};
  Rng rng(static_cast<uint64_t>(artist.id) * 104729u);
  // The two colours are passed in the opposite order to the jacket's wash, which sets the
  // portrait's background apart.
  p.rect(0, 0, kSize, kSize, c.to, c.from);
  motif(p, artist.style, rng, c.accent, 1.4f);
  // A round portrait: the artist's initial on a disc.
  p.disc(200, 180, 110, mixColour(c.from, palette::kText, 0.25f), c.from);
  // The ring starts at the disc's radius of 110, so the border touches the portrait without
  // covering it.
  p.ring(200, 180, 110, 118, withAlpha(c.accent, 255));
  p.text(firstCharacter(artist.name), 200, 128, 90, palette::kText, Align::Centre);
  p.roundedRect(30, 320, 340, 56, 16, withAlpha(palette::kNavy, 210), withAlpha(palette::kNavyDeep, 230));
  p.text(artist.name, 200, 330, 28, palette::kText, Align::Centre, 320);
  return p.encodeJpeg(kJpegQuality);
}

}  // namespace content
