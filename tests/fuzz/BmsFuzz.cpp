// BmsFuzz.cpp: arbitrary bytes as a BMS file; whatever is read must keep the model's promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ImportedModelCheck.h"
#include "library/BmsChartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz_support::checkImported(library::BmsChartReader::read(bytes, "fuzz.bms"));
  return 0;
}
