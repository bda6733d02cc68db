// ChartConverter.cpp: notes, lines and tempos as chart events.
#include "library/ChartConverter.h"

#include <algorithm>
#include <climits>
#include <map>
#include <cmath>
#include <tuple>
#include <vector>

namespace library {

namespace {

using EventList = SequenceData::EventList;

// Chart times are 32-bit; readers keep theirs far inside that, this only guards it.
int32_t toInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t microsecondsPerBeat(double bpm) {
  if (!(bpm > 0) || !std::isfinite(bpm)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(60000000.0 / bpm), 0.0, double{INT32_MAX}));
}

// An event with its place among events of the same time: tempo, bar, beat; and a
// long note's end before a note that starts when it ends, as the demo charts have it.
struct ordered_t {
  int32_t time;
  int order;
  sequence_t event;
};

sequence_t eventOf(SEQ_TYPE type, int32_t time) {
  sequence_t event;
  event.type = type;
  event.values[SEQ_VALUE_TIME] = time;
  return event;
}

EventList inTimeOrder(std::vector<ordered_t> events) {
  std::stable_sort(events.begin(), events.end(), [](const ordered_t& a, const ordered_t& b) {
    return std::tie(a.time, a.order) < std::tie(b.time, b.order);
  });
  EventList list;
  for (ordered_t& ordered : events) list.push_back(std::move(ordered.event));
  return list;
}

}  // namespace

EventList ChartConverter::commonEvents(const imported_chart_t& chart) {
  std::vector<ordered_t> events;
  for (const imported_tempo_t& tempo : chart.tempos) {
    sequence_t event = eventOf(SEQ_TYPE_TEMPO, toInt32(tempo.timeMs));
    event.values[SEQ_VALUE_TEMPO] = microsecondsPerBeat(tempo.bpm);
    events.push_back({toInt32(tempo.timeMs), 0, std::move(event)});
  }
  for (int64_t time : chart.barTimesMs) events.push_back({toInt32(time), 1, eventOf(SEQ_TYPE_BAR, toInt32(time))});
  for (int64_t time : chart.beatTimesMs) events.push_back({toInt32(time), 2, eventOf(SEQ_TYPE_BEAT, toInt32(time))});
  return inTimeOrder(std::move(events));
}

EventList ChartConverter::noteEvents(const imported_chart_t& chart) {
  std::vector<ordered_t> events;
  for (const imported_note_t& note : chart.notes) {
    const int32_t time = toInt32(note.timeMs);
    sequence_t head = eventOf(SEQ_TYPE_NOTE, time);
    head.values[SEQ_VALUE_KEY] = note.lane;
    if (note.sound >= 0) head.values[SEQ_VALUE_SOUND] = note.sound;
    events.push_back({time, 1, std::move(head)});
    if (!note.isLong()) continue;
    const int32_t end = toInt32(note.endMs);
    sequence_t off = eventOf(SEQ_TYPE_NOTE_OFF, end);
    off.values[SEQ_VALUE_KEY] = note.lane;
    off.values[SEQ_VALUE_ON] = time;
    events.push_back({end, 0, std::move(off)});
  }
  return inTimeOrder(std::move(events));
}

std::shared_ptr<SequenceData> ChartConverter::convert(const imported_chart_t& normal, const imported_chart_t* hard) {
  std::map<int, EventList> tracks;
  tracks[0] = commonEvents(normal);
  tracks[DIFFICULTY_NORMAL] = noteEvents(normal);
  if (hard) tracks[DIFFICULTY_HARD] = noteEvents(*hard);
  auto chart = std::make_shared<SequenceData>();
  if (chart->loadTracks(std::move(tracks)) != SequenceData::LOAD_OK) return nullptr;
  return chart;
}

}  // namespace library
