// FlyText.cpp: four word layouts, all hidden until a verdict picks one.
#include "scenes/game/FlyText.h"

#include "layout/Timeline.h"
#include "scenes/game/JudgeNames.h"
#include "scenes/game/SequenceObject.h"

// Loads the word layouts hidden and files each picture and its timeline under its word; play()
// then shows the one that fits the grade. The two lookups give null for a word that has no entry.
FlyText* FlyText::create() {
  auto* text = new FlyText();
  return engine::finishCreate(text, text->init());
}

bool FlyText::init() {
  if (!Node::init()) return false;
  for (const char* name : {"perfect", "great", "good", "miss"}) {
    engine::Timeline* animation = nullptr;
    engine::Node* picture = SequenceObject::addHiddenPicture(this, std::string("flytext/") + name + ".csb", &animation);
    // A layout that does not load is skipped and init() still succeeds; its grade then simply
    // shows no word.
    if (!picture) continue;
    _pictures[name] = picture;
    _animations[name] = animation;
  }
  return true;
}

// Every picture is hidden before the grade is looked up, so a grade without a name or picture
// still clears the previous word.
void FlyText::play(JUDGE grade) {
  for (auto& [name, picture] : _pictures) picture->setVisible(false);
  const char* name = JudgeNames::nameOf(grade);
  engine::Node* picture = name ? getPicture(name) : nullptr;
  if (!picture) return;
  picture->setVisible(true);
  if (engine::Timeline* animation = getAnimation(name)) animation->play("open", false);
}

engine::Node* FlyText::getPicture(const std::string& name) const {
  auto it = _pictures.find(name);
  return it == _pictures.end() ? nullptr : it->second;
}

engine::Timeline* FlyText::getAnimation(const std::string& name) const {
  auto it = _animations.find(name);
  return it == _animations.end() ? nullptr : it->second;
}
