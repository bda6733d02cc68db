// ChartSetMaker.h: chart sets of our own for the library's tests and benchmarks: osu!mania
// texts, ZIP archives (hostile names included), MP3 tones by lame, background pictures.
//
//   auto mp3 = testing_support::makeToneMp3(work, 4);
//   auto osz = testing_support::makeZip({{"a.osu", testing_support::maniaText(chart)}, {"song.mp3", mp3}});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct zip_entry_t {
  std::string name;  // stored as given, "../x" and "/x" included
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> bytesOf(const std::string& text);

// A deflated ZIP archive of the entries, in order; empty when libzip fails.
std::vector<uint8_t> makeZip(const std::vector<zip_entry_t>& entries);

// MP3 bytes of `seconds` of a 440 Hz stereo tone at 44.1 kHz, made by lame (a separate
// process) from a WAVE of ours in workDir; empty when lame is missing.
std::vector<uint8_t> makeToneMp3(const std::string& workDir, int seconds);

// A PNG picture, width x height: blue, with its outer `sideBars` pixels on the left and the
// right red (a centre crop must leave no red).
std::vector<uint8_t> makePicturePng(int width, int height, int sideBars = 0);

struct mania_note_t {
  int timeMs = 0;
  int lane = 0;      // 0..keys-1
  int endMs = -1;    // a hold when > timeMs
};

struct mania_chart_t {
  std::string title = "Harbour Tone";
  std::string artist = "Korumeli Tests";
  std::string version = "Normal";
  int keys = 7;
  std::string audio = "song.mp3";
  std::string background;  // "" for none
  int previewMs = -1;      // -1: no PreviewTime line
  int leadInMs = 0;
  double beatMs = 500;     // one uninherited point at 0
  std::vector<mania_note_t> notes;
};

// The .osu text of the chart; lanes go to x at each lane's centre.
std::string maniaText(const mania_chart_t& chart);

// `count` taps, one every stepMs from startMs, walking the lanes.
std::vector<mania_note_t> walkingNotes(int count, int startMs, int stepMs, int keys = 7);

// The set the import tests share: MP3 audio, 7-key "Easy" (8 notes, one of them a hold)
// and "Hard" (24 notes), a 4-key chart, a 640 x 360 background "bg.png", and two hostile
// entries, "../escape.txt" and "/absolute.txt". mp3: from makeToneMp3.
std::vector<uint8_t> makeTestSet(const std::vector<uint8_t>& mp3);

}  // namespace testing_support
