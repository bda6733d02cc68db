// SoundOnsets.h: what a test "hears" in mixed output: a WAVE file read back, and the frames
// where sounds start after silence, for tests that check keysounds land on their times.
//
//   testing_support::wav_t wav;
//   ASSERT_TRUE(testing_support::readWav(path, &wav));
//   auto onsets = testing_support::findOnsets(wav, 64, 480);  // frames where a sound starts
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct wav_t {
  int channels = 0;
  int rate = 0;
  std::vector<int16_t> samples;  // interleaved 16-bit
  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// A 16-bit PCM WAVE file (chunks walked); false when it is not one.
bool readWav(const std::string& path, wav_t* out);

// Frames where some channel's |sample| first exceeds threshold after at least quietFrames
// frames in which every channel stayed at or below it (the file's start counts as quiet).
std::vector<int64_t> findOnsets(const wav_t& wav, int threshold, int64_t quietFrames);

// The largest |sample| of frames [begin, end) over every channel.
int peakOf(const wav_t& wav, int64_t begin, int64_t end);

}  // namespace testing_support
