// SoundEffects.h: the game's own short sounds (menus, result screen, judge sets) and the title music.
#pragma once

#include <string>

#include "AudioBuffer.h"

namespace content {

enum class JudgeGrade { Perfect, Great, Good };

class SoundEffects {
 public:
  // Each is mastered to the common loudness.
  static AudioBuffer point();    // one tick of the score counting up
  static AudioBuffer rank();     // the rank badge appears
  static AudioBuffer clear();    // the clear mark: a short fanfare
  static AudioBuffer button();   // any button
  // "standard": round bell tones; "crystal": glassy tones with a short shimmer.
  static AudioBuffer judge(const std::string& theme, JudgeGrade grade);
  static AudioBuffer titleTheme();  // about a minute of bright synth-pop
  // Jingles of the play's telops: "ready", "result_failed", "result_cleared",
  // "result_fullcombo", "result_pfc"; empty for another name.
  static AudioBuffer telop(const std::string& theme, const std::string& name);
  static const char* const kTelops[5];
};

}  // namespace content
