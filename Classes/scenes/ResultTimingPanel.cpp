// ResultTimingPanel.cpp: the result screen's timing figures, histogram and music offset offer.
#include "scenes/ResultTimingPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/PlayerSettings.h"
#include "scenes/game/HitErrorMeter.h"
#include "scenes/game/HitStatistics.h"
#include "scenes/game/Judge.h"
#include "sound/SoundManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {

// Reduces the hits of one play to statistics and writes them into a panel's child nodes: text
// figures first, then histogram bars, then either an offset button or a hint. setup builds one
// HitStatistics for the duration of the call and lends it to the three steps. Nothing of it
// outlives the call, so the button's handler carries plain values, and the setting changes only
// when the button is tapped. Nodes are found by name, and a missing one drops just its own part of
// the display.
constexpr const char* kHintTooFew = "50タップ以上で曲別オフセットを提案";
constexpr const char* kHintCentred = "この曲のオフセットは合っています";
constexpr float kBarGap = 1.0f;

void setLabel(engine::Node* panel, const char* name, const std::string& text) {
  if (auto* label = panel->getChildByName<engine::Text>(name)) label->setString(text);
}

// The window a bin's centre falls in, for its colour.
JUDGE windowOf(int errorMs) {
  // Early and late errors are judged alike by magnitude. The tests run from the narrowest window
  // outwards and each limit is exclusive, so an error equal to JUDGE_RANGE_PERFECT already counts
  // as GREAT.
  const int d = std::abs(errorMs);
  if (d < Judge::JUDGE_RANGE_PERFECT) return JUDGE_PERFECT;
  if (d < Judge::JUDGE_RANGE_GREAT) return JUDGE_GREAT;
  if (d < Judge::JUDGE_RANGE_GOOD) return JUDGE_GOOD;
  return JUDGE_MISS;
}

engine::Node* bar(float x, float width, float height, engine::Color4B colour) {
  engine::Node* node = engine::Node::create();
  engine::Look look;
  look.kind = engine::Look::Kind::Rectangle;
  look.fill = colour;
  node->setLook(look);
  node->setContentSize({width, height});
  node->setPosition(x, 0.0f);
  return node;
}

}  // namespace

std::string ResultTimingPanel::signedMs(double ms, int decimals) {
  // Rounding comes before the sign is chosen, so the sign matches the digits shown: -0.04 at one
  // decimal rounds to zero and prints "0.0 ms" rather than "-0.0 ms", while 8.24 prints "+8.2 ms".
  const double shown = std::round(ms * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
  char text[48];
  std::snprintf(text, sizeof text, shown == 0.0 ? "%.*f ms" : "%+.*f ms", decimals, shown == 0.0 ? 0.0 : shown);
  return text;
}

std::string ResultTimingPanel::offerText(int offsetMs) { return "この曲のオフセットを " + signedMs(offsetMs, 0) + " に設定"; }

std::string ResultTimingPanel::doneText(int offsetMs) { return "この曲のオフセットを " + signedMs(offsetMs, 0) + " にしました"; }

void ResultTimingPanel::setup(engine::Node* panel, const std::vector<hit_record_t>& hits, int musicId, bool offerOffset) {
  if (!panel) return;
  const HitStatistics stats(hits);
  fillFigures(panel, stats);
  drawHistogram(panel->getChildByName(HISTOGRAM), stats);
  setupOffer(panel, stats, musicId, offerOffset);
}

void ResultTimingPanel::fillFigures(engine::Node* panel, const HitStatistics& stats) {
  setLabel(panel, "txtEarly", "EARLY " + std::to_string(stats.getEarlyCount()));
  setLabel(panel, "txtLate", "LATE " + std::to_string(stats.getLateCount()));
  // Without taps the mean and deviation show "-", as a printed zero would read as perfect timing.
  const bool any = stats.getCount() > 0;
  setLabel(panel, "txtMean", "平均 " + (any ? signedMs(stats.getMean(), 1) : std::string("-")));
  char deviation[32];
  std::snprintf(deviation, sizeof deviation, "%.1f ms", stats.getStandardDeviation());
  setLabel(panel, "txtDeviation", std::string("σ ") + (any ? deviation : "-"));
}

// One bar per bin, bottom-aligned, the tallest filling the node; a faint base line and
// the on-time mark behind them.
void ResultTimingPanel::drawHistogram(engine::Node* histogram, const HitStatistics& stats) {
  if (!histogram) return;
  histogram->removeAllChildren();
  const engine::Size size = histogram->getContentSize();
  const float pitch = size.width / HitStatistics::BIN_COUNT;
  histogram->addChild(bar(0.0f, size.width, 1.0f, {140, 146, 160, 160}));
  histogram->addChild(bar(size.width / 2 - 0.5f, 1.0f, size.height, {240, 244, 255, 90}));
  const auto& bins = stats.getHistogram();
  const int tallest = *std::max_element(bins.begin(), bins.end());
  // tallest divides the bar heights below, so an empty histogram stops here with just the base
  // line and the centre mark.
  if (tallest == 0) return;
  for (int i = 0; i < HitStatistics::BIN_COUNT; ++i) {
    if (bins[i] == 0) continue;
    // Heights scale to the tallest bin, with a floor of 2 so a rare error stays visible: 1 tap
    // against a tallest of 200 in a node 100 high would give 0.5 and is drawn as 2.
    const float height = std::max(2.0f, size.height * static_cast<float>(bins[i]) / static_cast<float>(tallest));
    const engine::Color4B colour = HitErrorMeter::colourOf(windowOf(HitStatistics::binCentreMs(i)));
    // The gap is split between both sides of the bin: at a pitch of 6 the bar starts 0.5 in and is
    // 5 wide.
    histogram->addChild(bar(static_cast<float>(i) * pitch + kBarGap / 2, pitch - kBarGap, height, colour));
  }
}

void ResultTimingPanel::setupOffer(engine::Node* panel, const HitStatistics& stats, int musicId, bool offerOffset) {
  auto* button = panel->getChildByName<engine::Button>(OFFSET_BUTTON);
  auto* hint = panel->getChildByName<engine::Text>(OFFSET_HINT);
  // Both start hidden, so every early return below leaves a settled panel, and at most one of the
  // two is shown.
  if (button) button->setVisible(false);
  if (hint) hint->setVisible(false);
  if (!offerOffset) return;
  const int current = PlayerSettings::getInstance()->getMusicOffset(musicId);
  // The suggestion is a complete offset, not a difference to add: it is compared with the current
  // one and stored as it is.
  const int suggested = stats.suggestOffset(current);
  if (!stats.hasSuggestion() || suggested == current) {
    if (hint) {
      hint->setString(stats.hasSuggestion() ? kHintCentred : kHintTooFew);
      hint->setVisible(true);
    }
    return;
  }
  if (!button) return;
  button->setTitleText(offerText(suggested));
  button->setEnabled(true);
  button->setVisible(true);
  // Captures are by value because stats is gone by the time of the tap. Disabling the button
  // afterwards leaves the done text standing as confirmation.
  button->addClickEventListener([button, musicId, suggested](engine::Ref*) {
    PlayerSettings::getInstance()->setMusicOffset(musicId, suggested);
    SoundManager::getInstance()->playSe("button");
    button->setTitleText(doneText(suggested));
    button->setEnabled(false);
  });
}
