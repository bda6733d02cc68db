/*
 * Builds WAVE files in memory by appending bytes one at a time, so the order is little-endian on
 * whatever machine runs it. The 16-bit overload turns samples into bytes and passes them to the
 * general one, which writes a 44-byte header and then the data.
 */
#include "support/WavImage.h"

namespace testing_support {

void putU16(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(static_cast<unsigned char>(x));
  v.push_back(static_cast<unsigned char>(x >> 8));
}

void putU32(std::vector<unsigned char>& v, uint32_t x) {
  putU16(v, x & 0xFFFF);
  putU16(v, x >> 16);
}

void putTag(std::vector<unsigned char>& v, const char* tag) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(tag[i]));
}

std::vector<unsigned char> makeWavImage(int channels, int rate, int bits, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> v;
  v.reserve(44 + data.size());
  putTag(v, "RIFF");
  // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk and 8 for the data header
  // make 36.
  putU32(v, static_cast<uint32_t>(36 + data.size()));
  putTag(v, "WAVE");
  putTag(v, "fmt ");
  putU32(v, 16);
  putU16(v, 1);
  putU16(v, static_cast<uint32_t>(channels));
  putU32(v, static_cast<uint32_t>(rate));
  // Bytes per second, then per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
  putU32(v, static_cast<uint32_t>(rate * channels * bits / 8));
  putU16(v, static_cast<uint32_t>(channels * bits / 8));
  putU16(v, static_cast<uint32_t>(bits));
  putTag(v, "data");
  putU32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

std::vector<unsigned char> makeWavImage(int channels, int rate, const std::vector<int16_t>& samples) {
  std::vector<unsigned char> data;
  data.reserve(samples.size() * 2);
  for (int16_t s : samples) putU16(data, static_cast<uint16_t>(s));
  return makeWavImage(channels, rate, 16, data);
}

}  // namespace testing_support
