// BenchOgg.h: the Ogg Vorbis BGM of the decode, package and play benchmarks, and the
// enciphered package made from it.
#pragma once

#include <string>

namespace bench_support {

// A synthetic 48 kHz stereo music of that many seconds, made once in the build tree by
// oggenc (a separate process); "" when oggenc fails. scripts/bench.d/oggdec.sh times
// oggdec on the 120 s one (bench/sound/bgm120.ogg).
std::string benchOggPath(int seconds = 120);

// The package of that music: seq.xml (a chart of its length) and bgm.ogg, stored in a
// ZIP and enciphered with key (16 printable characters), made once in the build tree.
std::string benchPackagePath(int seconds, const std::string& key);

}  // namespace bench_support
