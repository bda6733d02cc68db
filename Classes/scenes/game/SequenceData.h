// SequenceData.h: one music's chart: event kinds, the event record and the loader of "seq.xml".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "scenes/game/Judge.h"

// Kind of a chart event, named by a word in the file.
enum SEQ_TYPE : int32_t {
  SEQ_TYPE_NONE = 0,      // a word not in the table; carried, never shown or judged
  SEQ_TYPE_TEMPO = 1,     // stored only
  SEQ_TYPE_NOTE = 2,      // a tap; the head of a long note when paired
  SEQ_TYPE_NOTE_OFF = 3,  // the end of a long note
  SEQ_TYPE_BAR = 4,
  SEQ_TYPE_BEAT = 5,
};

// Key of one numeric value of an event, named by its element in the file.
enum SEQ_VALUE : int32_t {
  SEQ_VALUE_TIME = 0,  // ms from the start of the music
  SEQ_VALUE_NN = 1,    // time signature (stored only) ...
  SEQ_VALUE_DD = 2,
  SEQ_VALUE_CC = 3,
  SEQ_VALUE_BB = 4,
  SEQ_VALUE_TEMPO = 5,  // stored only
  SEQ_VALUE_ON = 6,     // on a note_off: the time of its head
  SEQ_VALUE_KEY = 7,    // lane; users take it modulo 7
  SEQ_VALUE_OFF = 8,    // stored only
  SEQ_VALUE_VELOCITY = 9,  // note flag bits (SequenceData::LOOSE_NOTE_FLAG, ...)
  SEQ_VALUE_SOUND = 10,    // a keysounded chart's note: its keysound's index; no file names it
};

enum DIFFICULTY : int32_t {
  DIFFICULTY_NORMAL = 1,  // track 1
  DIFFICULTY_HARD = 2,    // track 2; so is any other value
};

// One chart event. Events live in their track's list, which never changes after
// loading, so the links below stay valid for the chart's lifetime.
struct sequence_t {
  SEQ_TYPE type = SEQ_TYPE_NONE;
  std::map<SEQ_VALUE, int32_t> values;  // operator[] on a missing key adds it as 0
  int32_t flags = 0;                    // 1: an object shows it; 2: its judge sound is accounted
  JUDGE judge = JUDGE_NONE;
  sequence_t* pair = nullptr;       // long note: head <-> note_off
  sequence_t* sameLeft = nullptr;   // same-time group: next lower key
  sequence_t* sameRight = nullptr;  // same-time group: next higher key
  int32_t touchId = -1;             // touch that judged or holds it; -1 for none
};

class SequenceData {
 public:
  using EventList = std::deque<sequence_t>;  // a deque: appending never moves an event

  // Flag bits of a note's "velocity".
  static constexpr int LOOSE_NOTE_FLAG = 4;      // a loose (chain) note
  static constexpr int LOOSE_NOTE_OFF_FLAG = 8;  // on a long-note head: its end is loose

  // Results of load.
  static constexpr int LOAD_OK = 0;          // also when loading stopped at the track limit
  static constexpr int LOAD_MALFORMED = -1;  // not well-formed XML; nothing new is kept
  // Well-formed, but no "seqdata", a track without "track_number", or no common
  // track 0. What did load is kept. A missing difficulty track is not a fault of the
  // chart: the other difficulty still plays, and the play refuses the missing one.
  static constexpr int LOAD_UNUSABLE = -2;

  static constexpr int MAX_TRACKS = 4;

  static const std::map<std::string, SEQ_TYPE, std::less<>> _seqTypeMap;
  static const std::map<std::string, SEQ_VALUE, std::less<>> _seqValueMap;

  // A new chart with load(text) run on it; the load result is dropped (see isUsable).
  static std::shared_ptr<SequenceData> create(const char* text);

  // Parses a whole NUL-terminated chart text. Returns LOAD_OK, LOAD_MALFORMED or LOAD_UNUSABLE.
  int load(const char* text);

  // Takes tracks whose events were made elsewhere (a converted outside chart) in
  // place of the current ones, and pairs and links each as load does. Returns
  // LOAD_OK, or LOAD_UNUSABLE when track 0 is missing.
  int loadTracks(std::map<int, EventList> events);

  // Whether the last load gave LOAD_OK: track 0 exists and nothing was lost. A play
  // refuses a chart that is not usable.
  bool isUsable() const { return _loadResult == LOAD_OK; }

  // Clears every event's flags and verdict.
  void reset();

  // Adds ms to every event's "time" ("on" values are left as they are).
  void shiftTime(int ms);

  // The list of track 1 (difficulty 1) or track 2 (any other). Like every
  // track lookup, a missing track is added as a null list.
  std::shared_ptr<EventList>* getEventList(int difficulty);
  std::shared_ptr<EventList>* getCommonEvenList();

  // Judgements of a difficulty: notes and note_offs (a long note counts 2).
  int getNoteNum(int difficulty);

  // Phase 0..1 of `now` (ms) between the surrounding bar or beat lines: 1 on a
  // line, 0 halfway. calcBarRate considers bar lines only.
  float calcBeatRate(int64_t now);
  float calcBarRate(int64_t now);

  static bool isLongNote(const sequence_t* event);
  static sequence_t* getNoteOn(sequence_t* event);  // a note_off's head, else the event
  static bool isLooseNote(const sequence_t* event);
  static bool isLooseNoteOff(const sequence_t* event);

  // A value without adding a missing key (0 then).
  static int32_t valueOf(const sequence_t& event, SEQ_VALUE key);
  // A note's keysound index, -1 when it has none (index 0 is a sound, so absence is not 0).
  static int32_t soundOf(const sequence_t& event);

  std::map<int, std::shared_ptr<EventList>> tracks;

 private:
  int loadText(const char* text);
  bool hasCommonTrack() const;  // track 0 (logs when it is missing)
  float calcLineRate(int64_t now, bool barsOnly);

  int _loadResult = LOAD_UNUSABLE;  // nothing loaded yet
};
