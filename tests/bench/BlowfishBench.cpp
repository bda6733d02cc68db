// BlowfishBench.cpp: deciphering throughput of the package cipher (little-endian halves).
#include "platform/Crypto.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Measures deciphering throughput on a 1 MiB buffer; both buffers are made before the loop, so
// only the cipher call is timed.
void BM_Blowfish(benchmark::State& state) {
  const size_t size = size_t(1) << 20;
  const uint8_t key[] = "bench-package-key";
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 131);
  std::vector<uint8_t> out(size);
  for (auto _ : state) {
    // sizeof key - 1 leaves out the literal's closing NUL, so 17 key bytes go in.
    const int n = Crypto::decodeBlowfish(key, sizeof key - 1, data.data(), int(size), out.data(), int(size));
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

}  // namespace

BENCHMARK(BM_Blowfish)->Name("BM_Blowfish/1MiB");
