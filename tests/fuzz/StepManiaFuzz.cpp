// StepManiaFuzz.cpp: arbitrary bytes as a .sm or .ssc file; whatever is read must keep the
// model's promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ImportedModelCheck.h"
#include "library/StepManiaChartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_support::checkImported(library::StepManiaChartReader::read(text, "fuzz.ssc"));
  return 0;
}
