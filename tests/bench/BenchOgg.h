// BenchOgg.h: the 120 s Ogg Vorbis BGM shared by the decode and package benchmarks.
#pragma once

#include <string>

namespace bench_support {

// Made once in the build tree by oggenc (a separate process); "" when oggenc fails.
// scripts/bench.d/oggdec.sh times oggdec on the same file.
std::string benchOggPath();

}  // namespace bench_support
