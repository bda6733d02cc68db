// ChartFuzz.cpp: arbitrary bytes as a chart ("seq.xml"), then the queries a play
// makes on whatever loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scenes/game/SequenceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The loader takes NUL-terminated text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  SequenceData chart;
  const int result = chart.load(text.c_str());
  if (result != SequenceData::LOAD_OK && result != SequenceData::LOAD_MALFORMED &&
      result != SequenceData::LOAD_UNUSABLE) {
    __builtin_trap();
  }
  if (chart.isUsable() != (result == SequenceData::LOAD_OK)) __builtin_trap();
  for (int difficulty = 0; difficulty < 4; ++difficulty) {
    chart.getEventList(difficulty);
    chart.getNoteNum(difficulty);
  }
  chart.getCommonEvenList();
  for (int64_t now : {int64_t{-1}, int64_t{0}, int64_t{1000}, int64_t{123456}}) {
    chart.calcBeatRate(now);
    chart.calcBarRate(now);
  }
  return 0;
}
