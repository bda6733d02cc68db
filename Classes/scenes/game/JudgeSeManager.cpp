// JudgeSeManager.cpp: loading the chosen judge sound sets and playing one per verdict.
#include "scenes/game/JudgeSeManager.h"

namespace {

// A miss is absent here, so the maps never get an entry for it and playFrom stays silent;
// soundPath would answer "/good.ogg" for it.
constexpr JUDGE kSoundedGrades[] = {JUDGE_PERFECT, JUDGE_GREAT, JUDGE_GOOD};

}  // namespace

JudgeSeManager* JudgeSeManager::create(const choice_t& choice) {
  auto* manager = new JudgeSeManager();
  // init reads _choice, so the copy has to be in place before init runs on the next line.
  manager->_choice = choice;
  return engine::finishCreate(manager, manager->init());
}

std::string JudgeSeManager::soundPath(const std::string& theme, JUDGE grade) {
  const char* file = grade == JUDGE_PERFECT ? "/perfect.ogg" : grade == JUDGE_GREAT ? "/great.ogg" : "/good.ogg";
  return "parts/se/" + theme + file;
}

bool JudgeSeManager::init() {
  if (!engine::Node::init()) return false;
  _volume = _choice.volume;
  _normalSetId = _choice.normalSetId;
  _chainSetId = _choice.chainSetId;
  _normalSounds.clear();
  _chainSounds.clear();
  loadSet(_normalSetId, _normalSounds);
  // With one shared set the chain map stays empty, and play serves chain notes from the ordinary
  // map instead.
  if (!isSameSet()) loadSet(_chainSetId, _chainSounds);
  // The 0..10 setting is scaled to 0..100: a volume of 7 gives 70.
  for (auto& [grade, effect] : _normalSounds) effect->setVolume(_volume * 10);
  for (auto& [grade, effect] : _chainSounds) effect->setVolume(_volume * 10);
  return true;
}

void JudgeSeManager::loadSet(int setId, std::map<JUDGE, std::shared_ptr<SoundEffect>>& into) const {
  std::string theme = _choice.themeOf ? _choice.themeOf(setId) : std::string();
  if (theme.empty()) theme = FALLBACK_THEME;
  // A missing file gives an effect without voices: that grade stays silent.
  for (JUDGE grade : kSoundedGrades) into[grade] = SoundEffect::create(soundPath(theme, grade), VOICES);
}

void JudgeSeManager::playFrom(const std::map<JUDGE, std::shared_ptr<SoundEffect>>& sounds, JUDGE grade) {
  const auto found = sounds.find(grade);
  if (found != sounds.end() && found->second) found->second->play();
}

void JudgeSeManager::play(JUDGE grade, E_JUDGE_SE_NOTE_TYPE noteType) {
  // With sets 2 and 0 a chain note enters this branch and stays silent, because 0 means off. With
  // sets 2 and 2 it skips the branch and sounds from _normalSounds.
  if (noteType != JUDGE_SE_NOTE_NORMAL && !isSameSet()) {
    if (noteType != JUDGE_SE_NOTE_CHAIN) return;
    if (_chainSetId > 0) playFrom(_chainSounds, grade);
    return;
  }
  if (_normalSetId > 0) playFrom(_normalSounds, grade);
}
