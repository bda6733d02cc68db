// ToneFit.h: how close a channel of 16-bit PCM is to one pure tone, for the tests and
// benchmarks of decoding and resampling.
#pragma once

#include <cstdint>

namespace testing_support {

// The power left after fitting a sine, a cosine and an offset at hz to one channel of
// interleaved samples over frames [begin, end), against the fitted tone's power, in dB
// (THD+N). A tone at another speed leaves nearly all of it (about 0 dB).
double toneResidualDb(const int16_t* samples, int channels, int channel, int64_t begin, int64_t end, int rate,
                      double hz);

}  // namespace testing_support
