// BenchCatalogue.h: a generated catalogue of realistic musics for the select screen's
// benchmarks: Latin, Japanese and mixed titles with readings, 300 artists with readings,
// some full-width and half-width spellings, in a fixed order from a fixed seed.
#pragma once

namespace bench_support {

// Clears MusicInfo and ArtistInfo, adds count musics (ids from 1000) and the artists,
// and builds the browser tree.
void fillBenchCatalogue(int count);

}  // namespace bench_support
