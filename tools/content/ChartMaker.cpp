// ChartMaker.cpp: notes on the melody's onsets, long notes on its held notes, chain notes on
// its quick runs, drum notes where it rests, second notes on accents; then a lane pass that
// keeps every chart playable by one person.
#include "ChartMaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace content {

namespace {

constexpr int kLanes = 7;
// Slightly above a quarter beat, so that sixteenth notes still pass when their beats carry a small
// rounding error.
constexpr double kRunGapBeats = 0.26;   // onsets this close form a quick run
constexpr double kEndGapBeats = 0.25;   // a long note ends this much before its written end
constexpr double kLongMinMs = 450.0;

bool isDrumForChart(Part p) { return p == Part::Kick || p == Part::Snare || p == Part::Clap; }

double fraction(double beat) { return beat - std::floor(beat); }

}  // namespace

// The values are matched to the fields of ChartRules by position, so reordering those fields means
// reordering both of these lists.
ChartRules ChartRules::normal() { return {0.5, 260.0, 420.0, 140.0, 2, 2.0, 2, 1, 4, false}; }
ChartRules ChartRules::hard() { return {0.25, 125.0, 220.0, 90.0, 1, 1.5, 3, 2, 2, true}; }

// Notes, bar lines and tempo lines all get their time here, so things on the same beat land on the
// same millisecond.
int ChartMaker::ms(double beat) const { return static_cast<int>(std::lround(_score.tempo.msAt(beat))); }

// Spreads low..high evenly over the lanes: pitch 64 in 60..72 gives 4/12 * 6 = 2. When low equals
// high, the divisor of at least 1 avoids a division by zero and the note goes to lane 0.
int ChartMaker::laneOf(int pitch, int low, int high) const {
  const double rel = static_cast<double>(pitch - low) / std::max(1, high - low);
  return std::clamp(static_cast<int>(std::lround(rel * (kLanes - 1))), 0, kLanes - 1);
}

// Lowest and highest melody pitch of the section holding each melody note: a verse sits
// lower than a chorus, and both should still spread over all lanes.
std::vector<std::pair<int, int>> ChartMaker::sectionRanges(const std::vector<ScoreNote>& lead) const {
  // The inverted start value 127, 0 lets the first note of a section set both ends.
  std::vector<std::pair<int, int>> ranges(_score.sections.size(), {127, 0});
  std::vector<size_t> sectionOf;
  for (const auto& n : lead) {
    size_t s = 0;
    while (s + 1 < _score.sections.size() && _score.sections[s + 1].startBeat <= n.beat) ++s;
    ranges[s] = {std::min(ranges[s].first, n.pitch), std::max(ranges[s].second, n.pitch)};
    sectionOf.push_back(s);
  }
  std::vector<std::pair<int, int>> out;
  // The result has one pair per lead note, at the same index, and is built after the first loop so
  // that each pair covers the whole section.
  for (size_t s : sectionOf) out.push_back(ranges[s]);
  return out;
}

// Collects what could become a chart note, in beat order: first the melody with its runs marked,
// then drums where the melody is silent. Nothing is thinned out for playability here; notesFor
// does that.
std::vector<ChartMaker::Candidate> ChartMaker::candidates(const ChartRules& rules) const {
  std::vector<ScoreNote> lead;
  std::set<double> accents;
  for (const auto& n : _score.notes) {
    if (n.part == Part::Lead) lead.push_back(n);
    if (n.accent) accents.insert(n.beat);
  }
  // The run search below compares neighbours, so the lead has to be in beat order first.
  std::sort(lead.begin(), lead.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.beat < b.beat; });

  std::vector<bool> run(lead.size(), false);
  // Grows [i, j) while the next onset is close and the note before it is short. The length of the
  // last member is not tested, so sixteenths at 1, 1.25, 1.5 and 1.75 followed by a held note at 2
  // form one run of five.
  for (size_t i = 0; i < lead.size();) {
    size_t j = i + 1;
    while (j < lead.size() && lead[j].beat - lead[j - 1].beat <= kRunGapBeats && lead[j - 1].length <= kRunGapBeats) ++j;
    // One or two quick notes are not a run and stay ordinary candidates.
    if (j - i >= 3) std::fill(run.begin() + static_cast<std::ptrdiff_t>(i), run.begin() + static_cast<std::ptrdiff_t>(j), true);
    i = j;
  }

  std::vector<Candidate> out;
  const auto ranges = sectionRanges(lead);
  for (size_t i = 0; i < lead.size(); ++i) {
    const int lane = laneOf(lead[i].pitch, ranges[i].first, ranges[i].second);
    // The accent is looked up by exact beat and may come from another part, so an accented crash
    // also accents a melody note on the same beat.
    out.push_back({lead[i].beat, lead[i].length, lane, run[i], accents.count(lead[i].beat) > 0});
  }

  // Drums carry the chart where there is no melody (intro, outro, breaks).
  const double clearance = rules.fillRests ? 1.0 : 1.5;
  std::array<int, 2> kickLanes = {2, 4}, snareLanes = {1, 5};
  int kicks = 0, snares = 0;
  std::vector<ScoreNote> drums;
  for (const auto& n : _score.notes) {
    // Only drums on whole beats qualify, which leaves out syncopated kicks and the later hits of a
    // fill.
    if (isDrumForChart(n.part) && fraction(n.beat) == 0.0) drums.push_back(n);
  }
  std::sort(drums.begin(), drums.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.beat < b.beat; });
  double lastDrum = -1.0;
  for (const auto& d : drums) {
    // Kick and snare on the same beat give one candidate; the exact comparison works because both
    // beats are whole numbers.
    if (d.beat == lastDrum) continue;
    // Without fillRests, only even beats are used: a drum on beat 6 may stay, one on beat 7 goes.
    if (!rules.fillRests && static_cast<int>(d.beat) % 2 != 0) continue;
    // Distance is measured to melody onsets, not to the ends of held notes. The comparison is
    // strict, so with a clearance of 1.0 a drum on beat 8 stays when the nearest onset is on beat
    // 9.
    const bool nearMelody = std::any_of(lead.begin(), lead.end(), [&](const ScoreNote& l) { return std::fabs(l.beat - d.beat) < clearance; });
    if (nearMelody) continue;
    const int lane = d.part == Part::Kick ? kickLanes[static_cast<size_t>(kicks++ % 2)] : snareLanes[static_cast<size_t>(snares++ % 2)];
    out.push_back({d.beat, 0.25, lane, false, accents.count(d.beat) > 0});
    lastDrum = d.beat;
  }
  // Drums were appended behind the melody; notesFor needs them merged in time order.
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.beat < b.beat; });
  return out;
}

namespace {

// Tracks what each lane and each hand is doing while notes are placed in time order.
class LanePlanner {
 public:
  // The smallest int as start value makes all lanes free, even for a note at time 0. The rules are
  // held by reference and must outlive the planner.
  explicit LanePlanner(const ChartRules& rules) : _rules(rules) { _freeAt.fill(std::numeric_limits<int>::min()); }

  // A long note ending exactly at t no longer counts. Ended notes stay in the list, and the count
  // is right because notes are placed in ascending time.
  int heldAt(int t) const {
    return static_cast<int>(std::count_if(_held.begin(), _held.end(), [t](int end) { return end > t; }));
  }
  // The free lane nearest to `preferred`, or -1.
  int laneFor(int preferred, int t, const std::set<int>& taken) const {
    // Widens the search one lane at a time and tries the lower side first: preferred 3 gives 3, 2,
    // 4, 1, 5, 0, 6.
    for (int d = 0; d < kLanes; ++d) {
      for (int l : {preferred - d, preferred + d}) {
        if (l >= 0 && l < kLanes && !taken.count(l) && _freeAt[static_cast<size_t>(l)] <= t) return l;
      }
    }
    return -1;
  }
  void place(const ChartNote& n, bool chain) {
    const int busyUntil = n.isLong() ? n.endMs : n.timeMs;
    // A lane is blocked from the end of a long note, or from the time of a tap. Under the hard
    // rules a tap at 1000 ms frees its lane at 1220, a chain note at 1090.
    _freeAt[static_cast<size_t>(n.lane)] = busyUntil + static_cast<int>(chain ? _rules.chainGapMs : _rules.laneGapMs);
    if (n.isLong()) _held.push_back(n.endMs);
  }

 private:
  const ChartRules& _rules;
  std::array<int, kLanes> _freeAt{};
  std::vector<int> _held;
};

// Mirrors the lane, so 0 pairs with 6 and 2 with 4. Lane 3 is its own mirror and gets lane 6
// instead.
int partnerLane(int lane) {
  const int mirror = kLanes - 1 - lane;
  if (std::abs(mirror - lane) >= 2) return mirror;
  return lane <= 3 ? lane + 3 : lane - 3;
}

}  // namespace

// Works in two passes: the first thins the candidates by time, the second gives the survivors
// lanes, lengths and partners within the limits on simultaneous notes. The same score, rules and
// seed give the same chart.
std::vector<ChartNote> ChartMaker::notesFor(const ChartRules& rules, uint64_t seed) const {
  Rng rng(seed);
  const auto cands = candidates(rules);
  std::vector<Candidate> kept;
  // Half of the smallest int is far enough in the past for the first note, yet t - lastMs does not
  // overflow.
  int lastMs = std::numeric_limits<int>::min() / 2;
  double lastBeat = -100.0;
  int runPos = 0;
  for (const auto& c : cands) {
    const int t = ms(c.beat);
    // Counts positions in the run, including notes that are dropped, so a stride of 2 keeps the
    // first, third and fifth.
    runPos = c.chain ? runPos + 1 : 0;
    // Chain notes need only the millisecond gap, others need the beat gap as well. At 120 bpm two
    // notes half a beat apart are 250 ms apart, so the normal rules, asking for 260, drop the
    // second. The 1e-9 absorbs rounding in the beats.
    const bool ok = c.chain ? (runPos - 1) % rules.chainStride == 0 && t - lastMs >= rules.chainGapMs
                            : t - lastMs >= rules.minGapMs && c.beat - lastBeat >= rules.minGapBeats - 1e-9;
    if (!ok) continue;
    kept.push_back(c);
    lastMs = t;
    lastBeat = c.beat;
  }

  LanePlanner planner(rules);
  std::vector<ChartNote> notes;
  for (size_t i = 0; i < kept.size(); ++i) {
    const Candidate& c = kept[i];
    const int t = ms(c.beat);
    const int held = planner.heldAt(t);
    // Long notes still held count against the limit together with the new note.
    if (held + 1 > rules.maxSimultaneous) continue;
    ChartNote note{t, 0};
    // Ending early leaves time to lift the finger: at 120 bpm a two-beat note lasts 875 ms instead
    // of 1000.
    const int end = ms(c.beat + c.lengthBeats - kEndGapBeats);
    if (!c.chain && c.lengthBeats >= rules.longMinBeats && end - t >= kLongMinMs && held < rules.maxHeld) {
      note.endMs = end;
      if (rng.chance(0.45)) note.velocity = kLooseNoteOffFlag;
    }
    if (c.chain) note.velocity = kLooseNoteFlag;
    std::set<int> taken;
    note.lane = planner.laneFor(c.lane, t, taken);
    if (note.lane < 0) continue;
    planner.place(note, c.chain);
    notes.push_back(note);
    taken.insert(note.lane);

    // True on the first beat of each groupEveryBars-th bar, so with 4 on bars 0, 4, 8 and so on.
    const bool downbeat = fraction(c.beat / _score.beatsPerBar) == 0.0 &&
                          static_cast<int>(c.beat / _score.beatsPerBar) % rules.groupEveryBars == 0;
    if (c.chain || !(c.accent || downbeat)) continue;
    // Two partners need an accent, no held note and room for three. The next line then caps the
    // number by what is still free: a limit of 3 with one note held leaves room for one partner.
    int partners = c.accent && held == 0 && rules.maxSimultaneous >= 3 ? 2 : 1;
    partners = std::min(partners, rules.maxSimultaneous - held - 1);
    for (int p = 0; p < partners; ++p) {
      const int want = p == 0 ? partnerLane(note.lane) : 3;
      const int lane = planner.laneFor(want, t, taken);
      // The planner returns the nearest free lane however far off it is; more than one lane from
      // the wanted one, the partner is dropped.
      if (lane < 0 || std::abs(lane - want) > 1) break;
      ChartNote partner{t, lane};
      planner.place(partner, false);
      notes.push_back(partner);
      taken.insert(lane);
    }
  }

  // Both kinds of long note in every chart, whatever the dice said.
  std::vector<ChartNote*> longs;
  for (auto& n : notes) {
    if (n.isLong()) longs.push_back(&n);
  }
  const auto loose = [](const ChartNote* n) { return (n->velocity & kLooseNoteOffFlag) != 0; };
  // With two or more long notes, one is switched when all have the same kind of end. Clearing the
  // first leaves the last loose, so the second check does not undo this one. A single long note
  // keeps what it drew.
  if (longs.size() >= 2 && std::all_of(longs.begin(), longs.end(), loose)) longs.front()->velocity = 0;
  if (longs.size() >= 2 && std::none_of(longs.begin(), longs.end(), loose)) longs.back()->velocity = kLooseNoteOffFlag;

  // Sorting comes last because longs points into this vector, and moving its elements earlier
  // would make those pointers refer to other notes.
  std::sort(notes.begin(), notes.end(), [](const ChartNote& a, const ChartNote& b) {
    return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.lane < b.lane;
  });
  return notes;
}

void ChartMaker::commonLines(Chart& chart) const {
  for (const auto& change : _score.tempo.changes()) {
    // Microseconds per beat: 120 bpm gives 500000.
    chart.tempos.push_back({ms(change.beat), static_cast<int>(std::lround(60000000.0 / change.bpm))});
  }
  // The end beat itself gets no line: 16 beats in bars of four give bars at 0, 4, 8 and 12 and
  // beat lines at the other twelve.
  for (int b = 0; b < static_cast<int>(_score.totalBeats); ++b) {
    (b % _score.beatsPerBar == 0 ? chart.bars : chart.beats).push_back(ms(b));
  }
}

Chart ChartMaker::make() const {
  Chart chart;
  commonLines(chart);
  // The two charts draw from different seeds, and neighbouring song seeds do not overlap: 5 gives
  // 11 and 12, 6 gives 13 and 14.
  chart.normal = notesFor(ChartRules::normal(), _seed * 2 + 1);
  chart.hard = notesFor(ChartRules::hard(), _seed * 2 + 2);
  return chart;
}

bool hasEveryNoteKind(const std::vector<ChartNote>& notes) {
  bool tap = false, longNote = false, looseEnd = false, chain = false;
  // Counts starts and long-note ends per millisecond, so a tap at the moment a long note ends also
  // makes a group.
  std::map<int, int> atTime;
  for (const auto& n : notes) {
    const bool isChain = (n.velocity & kLooseNoteFlag) != 0;
    tap |= !n.isLong() && !isChain;
    chain |= isChain;
    longNote |= n.isLong() && !(n.velocity & kLooseNoteOffFlag);
    looseEnd |= n.isLong() && (n.velocity & kLooseNoteOffFlag);
    ++atTime[n.timeMs];
    if (n.isLong()) ++atTime[n.endMs];
  }
  const bool group = std::any_of(atTime.begin(), atTime.end(), [](const auto& kv) { return kv.second >= 2; });
  return tap && longNote && looseEnd && chain && group;
}

}  // namespace content
