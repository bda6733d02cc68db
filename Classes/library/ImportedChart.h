// ImportedChart.h: what a reader of an outside chart format (osu!mania, BMS, StepMania) makes
// of one file: the music's metadata and its playable 7-key charts, in milliseconds of the
// music file (0 = the audio file's first sample; no lead-in of the play added yet).
// Readers are pure: text in, this model out; finding and copying the files it names is the
// importer's job. Safe from any thread (no engine state).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace library {

constexpr int LANE_COUNT = 7;
constexpr int LEVEL_MIN = 1;   // levels shown by the game's difficulty badges
constexpr int LEVEL_MAX = 20;

// One note. A tap has endMs < 0; a long note ends at endMs > timeMs.
struct imported_note_t {
  int64_t timeMs = 0;
  int lane = 0;             // 0..6 from the left
  int64_t endMs = -1;
  int sound = -1;           // index into imported_music_t::sounds; -1: no sound of its own
  bool isLong() const { return endMs >= 0; }
};

// A sound that plays on time whatever the player does (BMS channel 01).
struct imported_cue_t {
  int64_t timeMs = 0;
  int sound = 0;            // index into imported_music_t::sounds
};

struct imported_tempo_t {
  int64_t timeMs = 0;
  double bpm = 0;
};

struct imported_chart_t {
  std::string format;          // "osu", "bms", "sm"
  std::string sourceFile;      // the file's name as found (for messages and the dry run)
  std::string difficultyName;  // osu "Version", BMS file name or #SUBTITLE, SM difficulty
  int level = LEVEL_MIN;       // LEVEL_MIN..LEVEL_MAX
  std::vector<imported_note_t> notes;        // sorted by time, then lane
  std::vector<int64_t> barTimesMs;           // bar lines, sorted
  std::vector<int64_t> beatTimesMs;          // beat lines (not on a bar), sorted
  std::vector<imported_tempo_t> tempos;      // sorted; the first at or before the first note
  std::vector<imported_cue_t> cues;          // sorted; keysounded formats only
  std::vector<std::string> remarks;          // what the conversion changed or dropped, one
                                             // short "key=value ..." line each (dry run prints)
};

// One file's music: metadata shared by its charts. A set of files (an .osz, a BMS folder)
// gives one imported_music_t per file; the importer groups those with the same audio.
struct imported_music_t {
  std::string title;
  std::string titleReading;    // Latin or kana reading when the file has one, else empty
  std::string artist;
  std::string artistReading;
  std::string audioFile;       // relative name as written in the file; empty for keysound-only
  std::string jacketFile;      // background / stage picture, relative; empty when none
  int64_t previewMs = -1;      // -1: none given (the library takes 30 % of the music)
  int64_t previewLengthMs = -1;
  int64_t leadInMs = 0;        // silence the format asks for before the music starts
  std::vector<std::string> sounds;  // keysound file names as written, index = note.sound
  std::vector<imported_chart_t> charts;
};

// The result of reading one file: a music with at least one chart, or the reasons nothing
// playable came of it (one per skipped chart, e.g. "keys=4", "no hit objects").
struct read_result_t {
  bool ok = false;
  imported_music_t music;
  std::vector<std::string> skips;
};

}  // namespace library
