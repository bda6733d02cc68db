// EffectController.cpp: one effect and one word per lane, reused for every verdict.
#include "scenes/game/EffectController.h"

#include "data/PlayerSettings.h"
#include "scenes/game/FlyText.h"
#include "scenes/game/JudgeEffect.h"

// Holds one hit effect and one judgement word for each lane and replays them on every verdict, so
// nothing is created during play. init builds and places the pairs and reads the two visibility
// settings, which playEffect then consults.
EffectController* EffectController::create() {
  auto* controller = new EffectController();
  return engine::finishCreate(controller, controller->init());
}

bool EffectController::init() {
  if (!Node::init()) return false;
  PlayerSettings* settings = PlayerSettings::getInstance();
  // Read once here, so a setting changed later does not reach this controller.
  _effectVisible = settings->getParam(PlayerSettings::VISIBLE_EFFECT) != 0;
  _judgeVisible = settings->getParam(PlayerSettings::VISIBLE_JUDGE) != 0;
  for (int k = 0; k < PlayFieldGeometry::LANE_COUNT; ++k) {
    JudgeEffect* effect = JudgeEffect::create();
    FlyText* text = FlyText::create();
    // One failed creation fails the whole controller, so after a successful init every lane's
    // pointers are set and playEffect needs no null check.
    if (!effect || !text) return false;
    addChild(effect);
    addChild(text);
    _effects[static_cast<size_t>(k)] = effect;
    _texts[static_cast<size_t>(k)] = text;
    // The controller sits on the road's centre line.
    const engine::Vec2 position(PlayFieldGeometry::laneCentreX(k) - PlayFieldGeometry::ROAD_CENTRE_X, 0.0f);
    for (engine::Node* node : {static_cast<engine::Node*>(effect), static_cast<engine::Node*>(text)}) {
      node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      node->setPosition(position);
    }
    effect->setVisible(_effectVisible);
    text->setVisible(_judgeVisible);
  }
  return true;
}

void EffectController::playEffect(int lane, JUDGE grade, bool longHead) {
  const auto k = static_cast<unsigned>(lane);  // negative keys wrap past 6 and show nothing
  if (k >= static_cast<unsigned>(PlayFieldGeometry::LANE_COUNT)) return;
  // A hidden kind is not played at all, rather than played unseen.
  if (_effectVisible) _effects[k]->play(grade, longHead);
  if (_judgeVisible) _texts[k]->play(grade);
}

// Unlike playEffect's silent return, a lane out of range gives null here, which the caller must
// check.
JudgeEffect* EffectController::getJudgeEffect(int lane) const {
  return lane >= 0 && lane < PlayFieldGeometry::LANE_COUNT ? _effects[static_cast<size_t>(lane)] : nullptr;
}

FlyText* EffectController::getFlyText(int lane) const {
  return lane >= 0 && lane < PlayFieldGeometry::LANE_COUNT ? _texts[static_cast<size_t>(lane)] : nullptr;
}
