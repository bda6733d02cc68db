// LibraryMusicLoader.h: what a play of an imported music needs, from its folder: the chart
// re-read from the original chart file with today's reader (a few ms), and the audio
// decoded into the mixer's format. Both are shifted by the music's lead-in, so the play
// then treats them as it treats a package's (its own second of silence in front, and
// every chart time moved by it). Reads files only: safe on the play's loader thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/LibraryMusic.h"
#include "scenes/game/SequenceData.h"
#include "sound/SoundBuffer.h"

namespace library {

class LibraryMusicLoader {
 public:
  // One difficulty's keysounds as its chart file has them (each file has its own table).
  struct chart_sounds_t {
    std::string folder;                // the names are relative to it: the chart file's, ending in "/"
    std::vector<std::string> names;   // index = a note's SEQ_VALUE_SOUND; "" where none is named
    std::vector<imported_cue_t> cues;  // background sounds, in the music's time like the notes
  };

  // Track 1 the normal chart, track 2 the hard one when the music has it. Null with
  // *error set when a chart file is gone or no longer gives a playable chart. sounds, when
  // given, gets each difficulty's keysounds (cue times shifted by the lead-in too).
  static std::shared_ptr<SequenceData> loadChart(const library_music_t& music, std::string* error,
                                                 std::map<int, chart_sounds_t>* sounds = nullptr);

  // The audio file's full path; "" for a keysound-only music.
  static std::string audioPath(const library_music_t& music);
  // The audio decoded whole (silence of the music's length for a keysound-only one), the
  // lead-in's silence in front. Null with *error set when it is gone or does not decode.
  static std::shared_ptr<sound::SoundBuffer> loadAudio(const library_music_t& music, std::string* error);

  // One chart as its reader gives it today: the chart at its place in the file when it
  // still has its name there, else the first of that name, else the one at its place
  // (a reader that names charts differently now). False with *error set.
  // soundNames, when given, gets the file's keysound table.
  static bool readChart(const library_music_t& music, const library_chart_t& chart, imported_chart_t* out,
                        std::string* error, std::vector<std::string>* soundNames = nullptr);
};

}  // namespace library
