// WavImage.h: in-memory RIFF/WAVE images for tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A PCM WAVE image: a 16-byte "fmt " chunk and the data as given.
std::vector<unsigned char> makeWavImage(int channels, int rate, int bits, const std::vector<unsigned char>& data);
// A 16-bit PCM WAVE image of these interleaved samples.
std::vector<unsigned char> makeWavImage(int channels, int rate, const std::vector<int16_t>& samples);

// Little-endian writers, for tests that craft damaged headers by hand.
void putU16(std::vector<unsigned char>& v, uint32_t x);
void putU32(std::vector<unsigned char>& v, uint32_t x);
void putTag(std::vector<unsigned char>& v, const char* tag);

}  // namespace testing_support
