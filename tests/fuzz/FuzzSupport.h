// FuzzSupport.h: what the fuzz targets share. Linked into each of them, FuzzSupport.cpp also
// quiets the logs once before the first input (the libFuzzer initialiser), so the fuzzer's
// own lines stay readable and no log file is written, and builds the engine context the
// inputs run in.
#pragma once

#include <cstddef>
#include <string>

namespace fuzz_support {

// The piece of input from *start up to the next NUL (or the end); *start moves past it.
// Past the end, every further piece is empty.
std::string nextPiece(const std::string& input, size_t* start);

}  // namespace fuzz_support
