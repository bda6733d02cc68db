// HitErrorMeter.cpp: the scale's zones, the tick ring and the mean marker.
#include "scenes/game/HitErrorMeter.h"

#include <algorithm>

#include "scenes/game/Judge.h"

namespace {

engine::Node* makeShape(engine::Look::Kind kind, const engine::Size& size, engine::Color4B fill, float radius = 0.0f) {
  engine::Node* node = engine::Node::create();
  engine::Look look;
  look.kind = kind;
  look.fill = fill;
  look.cornerRadius = radius;
  node->setLook(look);
  node->setContentSize(size);
  node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  return node;
}

constexpr engine::Color4B kBackground{10, 16, 38, 255};

// An accent toned down towards the background, opaque so nested zones never mix.
engine::Color4B dimmed(engine::Color4B colour) {
  auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * 45 + b * 55) / 100); };
  return {mix(colour.r, kBackground.r), mix(colour.g, kBackground.g), mix(colour.b, kBackground.b), 255};
}

}  // namespace

HitErrorMeter* HitErrorMeter::create() {
  auto* meter = new HitErrorMeter();
  return engine::finishCreate(meter, meter->init());
}

bool HitErrorMeter::init() {
  if (!Node::init()) return false;
  setCascadeOpacityEnabled(true);
  // Widest first, so each narrower window lies over the one around it.
  engine::Color4B backing = kBackground;
  backing.a = 190;
  addChild(makeShape(engine::Look::Kind::RoundedRectangle, {2 * HALF_WIDTH + 8, SCALE_HEIGHT + 8}, backing, 7));
  addZone(static_cast<float>(Judge::JUDGE_RANGE_MISS), colourOf(JUDGE_MISS));
  addZone(static_cast<float>(Judge::JUDGE_RANGE_GOOD), colourOf(JUDGE_GOOD));
  addZone(static_cast<float>(Judge::JUDGE_RANGE_GREAT), colourOf(JUDGE_GREAT));
  addZone(static_cast<float>(Judge::JUDGE_RANGE_PERFECT), colourOf(JUDGE_PERFECT));
  addChild(makeShape(engine::Look::Kind::Rectangle, {2, TICK_HEIGHT + 4}, {240, 244, 255, 200}));  // on time
  _marker = makeShape(engine::Look::Kind::Circle, {MARKER_SIZE, MARKER_SIZE}, {240, 244, 255, 255});
  _marker->setPositionY(-(TICK_HEIGHT / 2 + MARKER_SIZE / 2 + 2));
  _marker->setVisible(false);
  addChild(_marker, 2);
  // Every tick is made now, so the play's camera mask reaches them with the rest of the field.
  for (size_t i = 0; i < TICK_COUNT; ++i) {
    engine::Node* tick = makeShape(engine::Look::Kind::Rectangle, {TICK_WIDTH, TICK_HEIGHT}, engine::Color4B::WHITE);
    tick->setVisible(false);
    addChild(tick, 1);
    _ticks.push_back(tick);
  }
  return true;
}

void HitErrorMeter::addZone(float halfWidthMs, engine::Color4B colour) {
  addChild(makeShape(engine::Look::Kind::Rectangle, {2 * halfWidthMs * UNITS_PER_MS, SCALE_HEIGHT}, dimmed(colour)));
}

float HitErrorMeter::xOf(double errorMs) {
  return std::clamp(static_cast<float>(errorMs) * UNITS_PER_MS, -HALF_WIDTH, HALF_WIDTH);
}

engine::Color4B HitErrorMeter::colourOf(int judge) {
  switch (judge) {
    case JUDGE_PERFECT: return {255, 200, 40, 255};
    case JUDGE_GREAT: return {40, 210, 240, 255};
    case JUDGE_GOOD: return {90, 210, 110, 255};
    default: return {140, 146, 160, 255};
  }
}

void HitErrorMeter::addHit(const hit_record_t& hit) {
  _hits.push_front(hit);
  if (_hits.size() > TICK_COUNT) _hits.pop_back();
  // The oldest tick becomes the newest.
  std::rotate(_ticks.rbegin(), _ticks.rbegin() + 1, _ticks.rend());
  engine::Look look = _ticks.front()->getLook();
  look.fill = colourOf(hit.judge);
  _ticks.front()->setLook(look);
  layoutTicks();
}

void HitErrorMeter::layoutTicks() {
  for (size_t i = 0; i < _ticks.size(); ++i) {
    _ticks[i]->setVisible(i < _hits.size());
    if (i >= _hits.size()) continue;
    _ticks[i]->setPositionX(xOf(_hits[i].errorMs));
    // Newest fully opaque, the oldest shown at a third.
    const float age = static_cast<float>(i) / static_cast<float>(TICK_COUNT - 1);
    _ticks[i]->setOpacity(static_cast<uint8_t>(255.0f - age * 170.0f));
    _ticks[i]->setLocalZOrder(static_cast<int>(TICK_COUNT - i));  // newest on top
  }
  _marker->setVisible(!_hits.empty());
  _marker->setPositionX(xOf(getMean()));
}

double HitErrorMeter::getMean() const {
  if (_hits.empty()) return 0.0;
  double sum = 0.0;
  for (const hit_record_t& hit : _hits) sum += hit.errorMs;
  return sum / static_cast<double>(_hits.size());
}
