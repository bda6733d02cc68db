// LayoutFuzz.cpp: arbitrary bytes as a layout file, read as a node tree with its
// timeline and as a timeline alone. What is built is autoreleased and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "layout/LayoutReader.h"
#include "platform/NativeBridgeAndroid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    NativeBridgeAndroid::setFileEnabled(false);
    engine::setLogQuiet(true);
    return true;
  }();
  (void)quiet;

  const std::string json(reinterpret_cast<const char*>(data), size);
  engine::Timeline* timeline = nullptr;
  engine::LayoutReader::loadFromString(json, "fuzz.csb", &timeline);
  engine::LayoutReader::loadTimelineFromString(json, "fuzz.csb");
  engine::AutoreleasePool::getInstance().drain();
  return 0;
}
