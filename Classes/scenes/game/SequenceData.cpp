// SequenceData.cpp: loads "seq.xml" into tracks, pairs long notes, links same-time groups.
#include "scenes/game/SequenceData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/Log.h"

namespace {

using EventList = SequenceData::EventList;

// Turns a chart, given as XML text or as ready-made event lists, into numbered tracks and answers
// questions about them. Both ways in run the same two passes on a track: long notes are paired,
// then simultaneous notes are linked. The links are pointers to the list's own elements, so a list
// is filled before the passes run and must not move or lose elements afterwards. Track 0 is the
// common one, whose bar and beat lines give the pulse rates; track 1 or 2 holds the notes of the
// chosen difficulty.
const char* const kTag = "CHART";

// Decimal as atoi reads it (leading blanks and sign, junk gives 0), but
// saturating instead of undefined when the number does not fit.
int32_t parseInt(const char* text) {
  // "3000000000" becomes 2147483647, the largest int32_t.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool isNoteOrOff(const sequence_t& event) {
  return event.type == SEQ_TYPE_NOTE || event.type == SEQ_TYPE_NOTE_OFF;
}

// Packs time into the upper and key into the lower 32 bits: time 2, key 3 gives
// 0x0000000200000003. The casts through uint32_t stop a negative key from spreading its sign bits
// over the time.
uint64_t timeKeyOf(int32_t time, int32_t key) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(time)) << 32) | static_cast<uint32_t>(key);
}

sequence_t readEvent(const tinyxml2::XMLElement& element) {
  sequence_t event;
  for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* text = child->GetText();
    // An empty element leaves its value absent, and valueOf then reads it as 0.
    if (!text) continue;
    if (std::strcmp(child->Name(), "type") == 0) {
      auto type = SequenceData::_seqTypeMap.find(text);
      // The text must match a table name exactly, blanks included; an unknown type keeps the event
      // but as SEQ_TYPE_NONE.
      event.type = type == SequenceData::_seqTypeMap.end() ? SEQ_TYPE_NONE : type->second;
      continue;
    }
    // Value names outside the table carry nothing the game reads: dropped.
    auto key = SequenceData::_seqValueMap.find(child->Name());
    if (key != SequenceData::_seqValueMap.end()) event.values[key->second] = parseInt(text);
  }
  return event;
}

// A note_off ends the first note of its lane whose time is its "on". A head
// matched by several note_offs keeps the last of them. One index pass instead
// of a scan of the track per note_off.
void pairLongNotes(EventList& list) {
  std::unordered_map<uint64_t, sequence_t*> firstNote;
  firstNote.reserve(list.size());
  for (sequence_t& event : list) {
    if (event.type != SEQ_TYPE_NOTE) continue;
    const int32_t time = SequenceData::valueOf(event, SEQ_VALUE_TIME);
    // try_emplace keeps the entry already there, so of two notes with the same time and key the
    // earlier in the list is the head.
    firstNote.try_emplace(timeKeyOf(time, SequenceData::valueOf(event, SEQ_VALUE_KEY)), &event);
  }
  for (sequence_t& off : list) {
    if (off.type != SEQ_TYPE_NOTE_OFF) continue;
    const int32_t on = SequenceData::valueOf(off, SEQ_VALUE_ON);
    auto head = firstNote.find(timeKeyOf(on, SequenceData::valueOf(off, SEQ_VALUE_KEY)));
    // A note_off without a head stays unpaired, so isLongNote is false for it. With a note at time
    // 1000 on key 3, a note_off needs on 1000 and key 3 to match.
    if (head == firstNote.end()) continue;
    off.pair = head->second;
    head->second->pair = &off;
  }
}

// Notes and note_offs of equal time form a group linked left to right by key;
// equal keys keep file order.
void linkSameTimeGroups(EventList& list) {
  // Pointers are sorted rather than events, so the list keeps its order and the pairs stay valid.
  std::vector<sequence_t*> notes;
  for (sequence_t& event : list) {
    if (isNoteOrOff(event)) notes.push_back(&event);
  }
  auto timeOf = [](const sequence_t* e) { return SequenceData::valueOf(*e, SEQ_VALUE_TIME); };
  auto keyOf = [](const sequence_t* e) { return SequenceData::valueOf(*e, SEQ_VALUE_KEY); };
  std::stable_sort(notes.begin(), notes.end(), [&](const sequence_t* a, const sequence_t* b) {
    if (timeOf(a) != timeOf(b)) return timeOf(a) < timeOf(b);
    return keyOf(a) < keyOf(b);
  });
  for (size_t i = 1; i < notes.size(); ++i) {
    // Only neighbours in the sorted order are linked: keys 5, 1 and 3 at one time become the chain
    // 1, 3, 5.
    if (timeOf(notes[i - 1]) != timeOf(notes[i])) continue;
    notes[i]->sameLeft = notes[i - 1];
    notes[i - 1]->sameRight = notes[i];
  }
}

// Reads one track into `tracks`; false when it has no usable "track_number".
bool loadTrack(const tinyxml2::XMLElement& track,
               std::map<int, std::shared_ptr<EventList>>& tracks) {
  const tinyxml2::XMLElement* number = track.FirstChildElement("track_number");
  const char* numberText = number ? number->GetText() : nullptr;
  if (!numberText) {
    engine::log(kTag, "a track (line %d) has no track_number; skipped", track.GetLineNum());
    return false;
  }
  auto list = std::make_shared<EventList>();
  for (auto* event = track.FirstChildElement("event"); event; event = event->NextSiblingElement()) {
    list->push_back(readEvent(*event));
  }
  pairLongNotes(*list);
  linkSameTimeGroups(*list);
  // A later track with the same number replaces the earlier one.
  tracks[parseInt(numberText)] = std::move(list);
  return true;
}

}  // namespace

const std::map<std::string, SEQ_TYPE, std::less<>> SequenceData::_seqTypeMap = {
    {"tempo", SEQ_TYPE_TEMPO}, {"note", SEQ_TYPE_NOTE}, {"note_off", SEQ_TYPE_NOTE_OFF},
    {"bar", SEQ_TYPE_BAR},     {"beat", SEQ_TYPE_BEAT},
};

const std::map<std::string, SEQ_VALUE, std::less<>> SequenceData::_seqValueMap = {
    {"time", SEQ_VALUE_TIME}, {"nn", SEQ_VALUE_NN},   {"dd", SEQ_VALUE_DD},
    {"cc", SEQ_VALUE_CC},     {"bb", SEQ_VALUE_BB},   {"tempo", SEQ_VALUE_TEMPO},
    {"on", SEQ_VALUE_ON},     {"key", SEQ_VALUE_KEY}, {"off", SEQ_VALUE_OFF},
    {"velocity", SEQ_VALUE_VELOCITY},
};

std::shared_ptr<SequenceData> SequenceData::create(const char* text) {
  auto data = std::make_shared<SequenceData>();
  data->load(text);
  return data;
}

int SequenceData::load(const char* text) {
  _loadResult = loadText(text);
  return _loadResult;
}

int SequenceData::loadText(const char* text) {
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (!text || doc.Parse(text) != tinyxml2::XML_SUCCESS) {
    engine::log(kTag, "chart is not well-formed XML: %s", text ? doc.ErrorStr() : "no text");
    return LOAD_MALFORMED;
  }
  const tinyxml2::XMLElement* root = doc.FirstChildElement("seqdata");
  if (!root) {
    engine::log(kTag, "chart has no seqdata element");
    return LOAD_UNUSABLE;
  }
  bool usable = true;
  for (auto* track = root->FirstChildElement("track"); track; track = track->NextSiblingElement()) {
    if (tracks.size() >= MAX_TRACKS) break;  // later tracks are ignored
    // loadTrack stands before the && so that the remaining tracks are still read after one has
    // failed; the failure is remembered in the result.
    usable = loadTrack(*track, tracks) && usable;
  }
  usable = hasCommonTrack() && usable;
  return usable ? LOAD_OK : LOAD_UNUSABLE;
}

int SequenceData::loadTracks(std::map<int, EventList> events) {
  tracks.clear();
  for (auto& [number, made] : events) {
    // The map runs in ascending order, so past the limit it is the highest track numbers that are
    // dropped.
    if (tracks.size() >= MAX_TRACKS) break;
    auto list = std::make_shared<EventList>(std::move(made));
    pairLongNotes(*list);
    linkSameTimeGroups(*list);
    tracks[number] = std::move(list);
  }
  _loadResult = hasCommonTrack() ? LOAD_OK : LOAD_UNUSABLE;
  return _loadResult;
}

bool SequenceData::hasCommonTrack() const {
  const auto common = tracks.find(0);
  if (common != tracks.end() && common->second) return true;
  engine::log(kTag, "chart has no track 0");
  return false;
}

// Clears only what a play writes; times, pairs and group links stay, so the same chart can be
// played again.
void SequenceData::reset() {
  for (auto& [number, list] : tracks) {
    if (!list) continue;
    for (sequence_t& event : *list) {
      event.flags = 0;
      event.judge = JUDGE_NONE;
    }
  }
}

void SequenceData::shiftTime(int ms) {
  for (auto& [number, list] : tracks) {
    if (!list) continue;
    for (sequence_t& event : *list) {
      int32_t& time = event.values[SEQ_VALUE_TIME];
      // The sum is made in 64 bits and then limited: 2147483600 plus 200 gives 2147483647 instead
      // of overflowing.
      time = saturate(static_cast<int64_t>(time) + ms);
    }
  }
}

// Returns the address of the map's slot, which stays valid when other tracks are added; the list
// inside is null when the chart has no such track. Every difficulty but DIFFICULTY_NORMAL reads
// track 2.
std::shared_ptr<SequenceData::EventList>* SequenceData::getEventList(int difficulty) {
  tracks[0];  // the common track is looked up (and added) alongside, as every caller needs it
  return &tracks[difficulty == DIFFICULTY_NORMAL ? 1 : 2];
}

std::shared_ptr<SequenceData::EventList>* SequenceData::getCommonEvenList() { return &tracks[0]; }

int SequenceData::getNoteNum(int difficulty) {
  const std::shared_ptr<EventList>& list = *getEventList(difficulty);
  if (!list) return 0;
  // A long note counts twice, once for its head and once for its note_off.
  return static_cast<int>(std::count_if(list->begin(), list->end(), isNoteOrOff));
}

float SequenceData::calcBeatRate(int64_t now) { return calcLineRate(now, false); }

float SequenceData::calcBarRate(int64_t now) { return calcLineRate(now, true); }

// Gives 1 on a line, falling to 0 midway to the next and rising again. With lines at 1000 and 2000
// the middle is 1500 and the half 500, so 1750 gives 250 / 500 = 0.5. The search stops at the
// first line after now, so it relies on the list being in time order.
float SequenceData::calcLineRate(int64_t now, bool barsOnly) {
  const std::shared_ptr<EventList>& list = *getCommonEvenList();
  if (!list) return 0.0f;
  // Before the first line, time 0 stands in for the previous one.
  int64_t prev = 0;
  int64_t next = 0;
  bool found = false;
  for (const sequence_t& event : *list) {
    // A bar line counts as a beat too; barsOnly leaves out the plain beats.
    if (event.type != SEQ_TYPE_BAR && (barsOnly || event.type != SEQ_TYPE_BEAT)) continue;
    const int64_t time = valueOf(event, SEQ_VALUE_TIME);
    if (now < time) {
      next = time;
      found = true;
      break;
    }
    prev = time;
  }
  // After the last line there is no interval to measure, so the pulse rests at 0.
  if (!found) return 0.0f;
  const int64_t mid = (prev + next) / 2;
  const int64_t half = mid - prev;
  // Lines less than 2 ms apart have a half of 0 after the integer division, which must not become
  // the divisor.
  if (half <= 0) return 0.0f;
  const int64_t distance = now > mid ? now - mid : mid - now;
  // Before time 0 (the clock starts below 0 by the timing offset) the distance
  // can exceed a half line; the pulse stays in range.
  return std::min(1.0f, static_cast<float>(distance) / static_cast<float>(half));
}

// True for both ends of a pair, the head and the note_off.
bool SequenceData::isLongNote(const sequence_t* event) { return event && event->pair; }

sequence_t* SequenceData::getNoteOn(sequence_t* event) {
  // An unpaired note_off gives null; other events are returned as they are.
  if (event && event->type == SEQ_TYPE_NOTE_OFF) return event->pair;
  return event;
}

bool SequenceData::isLooseNote(const sequence_t* event) {
  return event && (valueOf(*event, SEQ_VALUE_VELOCITY) & LOOSE_NOTE_FLAG) != 0;
}

bool SequenceData::isLooseNoteOff(const sequence_t* event) {
  if (!event) return false;
  // The flag is read from the head's velocity, whichever end is passed in; a note_off without a
  // head is never loose.
  const sequence_t* head = event->type == SEQ_TYPE_NOTE_OFF ? event->pair : event;
  return head && (valueOf(*head, SEQ_VALUE_VELOCITY) & LOOSE_NOTE_OFF_FLAG) != 0;
}

int32_t SequenceData::valueOf(const sequence_t& event, SEQ_VALUE key) {
  auto value = event.values.find(key);
  return value == event.values.end() ? 0 : value->second;
}

int32_t SequenceData::soundOf(const sequence_t& event) {
  auto value = event.values.find(SEQ_VALUE_SOUND);
  // The default is -1 because 0 is a usable sound number. No name in _seqValueMap leads to
  // SEQ_VALUE_SOUND, so events read from XML have no sound.
  return value == event.values.end() ? -1 : value->second;
}
