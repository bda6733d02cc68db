// ChartGenerator.cpp: a deterministic chart text of taps, long notes, loose notes, same-time groups, bars, beats and tempo.
#include "support/ChartGenerator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

namespace {

// Builds the text of a chart in which track 0 carries tempo, bars and beats and tracks 1 and 2
// carry notes. generateChartText owns one ChartWriter, which appends XML to a growing string, and
// one Lcg, which picks keys and patterns; writeNotes draws on both for each difficulty. Because
// the generator is not reset between the two calls, track 2 continues the sequence where track 1
// stopped. The same arguments therefore give the same text, and changing how many draws track 1
// makes also changes track 2.
constexpr int kStepMs = 125;  // sixteenth notes at 120 bpm

// Deterministic pattern choices (a fixed linear congruential generator).
struct Lcg {
  uint32_t state = 12345u;
  uint32_t next(uint32_t range) {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From 12345 the first
    // state is 87628868; shifted right by 8 that is 342300, so next(7) returns 0.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped before the
    // remainder. range must not be 0.
    return (state >> 8) % range;
  }
};

class ChartWriter {
 public:
  void open(int number) {
    text_ += "<track><track_number>" + std::to_string(number) + "</track_number>\n";
  }
  void close() { text_ += "</track>\n"; }
  void line(const char* type, int time) {
    text_ += "<event><type>" + std::string(type) + "</type><time>" + std::to_string(time) +
             "</time></event>\n";
  }
  void tempo(int time) {
    text_ += "<event><type>tempo</type><time>" + std::to_string(time) +
             "</time><tempo>500000</tempo><nn>4</nn><dd>2</dd><cc>24</cc><bb>8</bb></event>\n";
  }
  void note(int time, int key, int velocity) {
    text_ += "<event><type>note</type><time>" + std::to_string(time) + "</time><key>" +
             std::to_string(key) + "</key><velocity>" + std::to_string(velocity) +
             "</velocity></event>\n";
  }
  void noteOff(int time, int key, int on) {
    text_ += "<event><type>note_off</type><time>" + std::to_string(time) + "</time><key>" +
             std::to_string(key) + "</key><on>" + std::to_string(on) + "</on></event>\n";
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

struct PendingOff {
  int time, key, on;
};

// One difficulty's notes, `count` events in ascending time; long-note ends are
// written when their time comes.
void writeNotes(ChartWriter& out, Lcg& lcg, int count) {
  std::vector<PendingOff> pending;
  int written = 0;
  // Writes the ends due at or before time and moves them from pending to written, so the sum of
  // the two counts is unchanged.
  auto flushUntil = [&](int time) {
    std::sort(pending.begin(), pending.end(),
              [](const PendingOff& a, const PendingOff& b) { return a.time < b.time; });
    auto due = std::find_if(pending.begin(), pending.end(),
                            [&](const PendingOff& p) { return p.time > time; });
    for (auto p = pending.begin(); p != due; ++p) out.noteOff(p->time, p->key, p->on);
    written += static_cast<int>(due - pending.begin());
    pending.erase(pending.begin(), due);
  };
  // A long note counts twice at once, as one written event and one pending end, so the loop stops
  // at exactly count events. A count of zero or less writes nothing.
  for (int step = 0; written + static_cast<int>(pending.size()) < count; ++step) {
    const int time = 2000 + step * kStepMs;
    flushUntil(time);
    const int budget = count - written - static_cast<int>(pending.size());
    const int key = static_cast<int>(lcg.next(7));
    // The largest pattern adds three events, so with fewer than three left only a tap is chosen,
    // and no second number is drawn.
    const uint32_t pattern = budget < 3 ? 0 : lcg.next(6);
    switch (pattern) {
      case 0:  // tap
      case 1:
        out.note(time, key, 64);
        written += 1;
        break;
      case 2:  // same-time pair
        out.note(time, key, 64);
        out.note(time, (key + 3) % 7, 64);
        written += 2;
        break;
      case 3:  // long note, loose end on every other one
        out.note(time, key, (step % 2) ? 8 : 64);
        // A note at 2000 ends at 2500 and carries 2000 as its on time; step 4 writes that end
        // before its own notes.
        pending.push_back({time + 4 * kStepMs, key, time});
        written += 1;
        break;
      case 4:  // loose (chain) note
        out.note(time, key, 4);
        written += 1;
        break;
      default:  // three at once
        out.note(time, key, 64);
        // The offsets 2 and 5 keep the three keys distinct: key 4 gives 4, 6 and 2.
        out.note(time, (key + 2) % 7, 64);
        out.note(time, (key + 5) % 7, 64);
        written += 3;
        break;
    }
  }
  // Long notes begun in the last steps still have ends waiting; this writes them all.
  flushUntil(INT32_MAX);
}

}  // namespace

std::string generateChartText(int events, int commonEvents) {
  ChartWriter out;
  Lcg lcg;
  out.text() += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<seqdata>\n<version>1</version>\n";
  out.open(0);
  out.tempo(0);
  for (int i = 0; i < commonEvents - 1; ++i) out.line(i % 4 == 0 ? "bar" : "beat", 2000 + i * 500);
  out.close();
  // The defaults give (4000 - 400) / 2 = 1800 events for each difficulty. An odd remainder is
  // dropped.
  const int perDifficulty = (events - commonEvents) / 2;
  for (int number : {1, 2}) {
    out.open(number);
    writeNotes(out, lcg, perDifficulty);
    out.close();
  }
  out.text() += "</seqdata>\n";
  return out.text();
}

}  // namespace testing_support
