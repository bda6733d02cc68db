// JudgeSeManager.h: the judge sounds of a play: one set for ordinary notes and
// one for chain notes, each chosen (or switched off) in the settings.
// Main thread; the sound effects queue their work for the audio thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Node.h"
#include "scenes/game/Judge.h"
#include "sound/SoundEffect.h"

class JudgeSeManager : public engine::Node {
 public:
  enum E_JUDGE_SE_NOTE_TYPE {
    JUDGE_SE_NOTE_NORMAL = 0,  // ordinary notes and long-note ends
    JUDGE_SE_NOTE_CHAIN = 1,   // loose notes and loose long-note ends
  };

  static constexpr int VOICES = 3;  // quick repeats overlap instead of cutting each other
  static constexpr const char* FALLBACK_THEME = "standard";

  // The player's choice, read once per play. themeOf gives the theme directory of a
  // judge sound part id, "" when there is no such part (the "standard" set is used).
  struct choice_t {
    int volume = 10;       // 0..10
    int normalSetId = 1;   // part id; 0 = off
    int chainSetId = 1;    // part id; 0 = off
    std::function<std::string(int partId)> themeOf;
  };

  static JudgeSeManager* create(const choice_t& choice);
  bool init() override;  // loads the sets of the choice given to create

  // Plays the sound of a verdict for that kind of note; misses and sets switched off are silent.
  void play(JUDGE grade, E_JUDGE_SE_NOTE_TYPE noteType);

  // Both kinds of note share the ordinary set, so a frame sounds at most once.
  bool isSameSet() const { return _normalSetId == _chainSetId; }
  static std::string soundPath(const std::string& theme, JUDGE grade);  // "parts/se/<theme>/perfect.ogg" ...

  const std::map<JUDGE, std::shared_ptr<SoundEffect>>& getNormalSounds() const { return _normalSounds; }
  const std::map<JUDGE, std::shared_ptr<SoundEffect>>& getChainSounds() const { return _chainSounds; }

 private:
  JudgeSeManager() = default;
  void loadSet(int setId, std::map<JUDGE, std::shared_ptr<SoundEffect>>& into) const;
  static void playFrom(const std::map<JUDGE, std::shared_ptr<SoundEffect>>& sounds, JUDGE grade);

  choice_t _choice;
  int _volume = 10;
  int _normalSetId = 0;
  int _chainSetId = 0;
  std::map<JUDGE, std::shared_ptr<SoundEffect>> _normalSounds;
  std::map<JUDGE, std::shared_ptr<SoundEffect>> _chainSounds;
};
