// JudgeEffect.cpp: five effect layouts, all hidden until a verdict picks one.
#include "scenes/game/JudgeEffect.h"

#include "layout/Timeline.h"
#include "scenes/game/JudgeNames.h"
#include "scenes/game/SequenceObject.h"

// Shows the hit effect of one lane from pictures that init loads hidden and files by name. play
// hides them all, then shows the one for the grade and, for a long head that was hit, the looping
// glow beside it.
JudgeEffect* JudgeEffect::create() {
  auto* effect = new JudgeEffect();
  return engine::finishCreate(effect, effect->init());
}

bool JudgeEffect::init() {
  if (!Node::init()) return false;
  // These names are both file names and map keys, so the grade names must match what
  // JudgeNames::nameOf returns.
  for (const char* name : {"hold", "perfect", "great", "good", "miss"}) {
    engine::Timeline* animation = nullptr;
    engine::Node* picture = SequenceObject::addHiddenPicture(this, std::string("judge_effect/") + name + ".csb", &animation);
    // A missing layout is left out of both maps; play then skips that effect.
    if (!picture) continue;
    _pictures[name] = picture;
    _animations[name] = animation;
  }
  return true;
}

void JudgeEffect::play(JUDGE grade, bool longHead) {
  for (auto& [name, picture] : _pictures) picture->setVisible(false);
  auto show = [this](const std::string& name, const char* animationName, bool loop) {
    engine::Node* picture = getPicture(name);
    if (!picture) return;
    picture->setVisible(true);
    if (engine::Timeline* animation = getAnimation(name)) animation->play(animationName, loop);
  };
  // A grade without a name shows no burst, but the old effect is already hidden.
  if (const char* name = JudgeNames::nameOf(grade)) show(name, "open", false);
  if (longHead && grade != JUDGE_MISS) show("hold", "loop", true);
}

engine::Node* JudgeEffect::getPicture(const std::string& name) const {
  auto it = _pictures.find(name);
  return it == _pictures.end() ? nullptr : it->second;
}

engine::Timeline* JudgeEffect::getAnimation(const std::string& name) const {
  auto it = _animations.find(name);
  return it == _animations.end() ? nullptr : it->second;
}
