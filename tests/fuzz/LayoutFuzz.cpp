// LayoutFuzz.cpp: arbitrary bytes as a layout file, read as a node tree with its
// timeline and as a timeline alone. What is built is autoreleased and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/AutoreleasePool.h"
#include "layout/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  engine::Timeline* timeline = nullptr;
  engine::LayoutReader::loadFromString(json, "fuzz.csb", &timeline);
  engine::LayoutReader::loadTimelineFromString(json, "fuzz.csb");
  engine::AutoreleasePool::getInstance().drain();
  return 0;
}
