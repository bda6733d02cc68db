// SoundOnsets.cpp: a WAVE reader and a threshold onset finder.
#include "support/SoundOnsets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// Little-endian: the loop starts at the highest byte and ends at b[at], so the bytes 80 BB give
// 0xBB80, 48000. The caller must first check that at + bytes lies within b.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

}  // namespace

bool readWav(const std::string& path, wav_t* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened leaves b empty and fails here on its size.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  bool format = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = le(b, at + 4, 4);
    const size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
      if (le(b, body, 2) != 1 || le(b, body + 14, 2) != 16) return false;
      out->channels = static_cast<int>(le(b, body + 2, 2));
      out->rate = static_cast<int>(le(b, body + 4, 4));
      format = true;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && format) {
      // A chunk size beyond the end of the file is cut to the bytes present, and an odd byte is
      // dropped: 7 bytes left give 3 samples.
      const size_t bytes = std::min<size_t>(size, b.size() - body) / 2 * 2;
      out->samples.resize(bytes / 2);
      for (size_t i = 0; i < out->samples.size(); ++i) {
        out->samples[i] = static_cast<int16_t>(le(b, body + 2 * i, 2));
      }
      return out->channels > 0;
    }
    // Chunks are padded to an even length, so a body at 20 of size 5 puts the next header at 26.
    at = body + size + (size & 1);
  }
  return false;
}

std::vector<int64_t> findOnsets(const wav_t& wav, int threshold, int64_t quietFrames) {
  std::vector<int64_t> onsets;
  int64_t quiet = quietFrames;  // the start counts as quiet
  for (int64_t f = 0; f < wav.frames(); ++f) {
    bool loud = false;
    for (int c = 0; c < wav.channels; ++c) loud = loud || std::abs(wav.samples[f * wav.channels + c]) > threshold;
    if (!loud) {
      ++quiet;
      continue;
    }
    if (quiet >= quietFrames) onsets.push_back(f);
    // Each loud frame restarts the count, so a dip of 100 frames within a sound makes no second
    // onset when quietFrames is 480.
    quiet = 0;
  }
  return onsets;
}

int peakOf(const wav_t& wav, int64_t begin, int64_t end) {
  int peak = 0;
  // The range is clamped to the file at both ends; an empty one gives 0.
  end = std::min(end, wav.frames());
  for (int64_t f = std::max<int64_t>(0, begin); f < end; ++f) {
    // Widened to int, -32768 has the magnitude 32768, which int16_t cannot hold.
    for (int c = 0; c < wav.channels; ++c) peak = std::max(peak, std::abs(int{wav.samples[f * wav.channels + c]}));
  }
  return peak;
}

}  // namespace testing_support
