// FuzzSupport.cpp: the fuzz targets' shared initialiser and input helpers.
#include "FuzzSupport.h"

#include "base/Log.h"
#include "desktop/EngineContext.h"
#include "platform/NativeBridgeAndroid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  NativeBridgeAndroid::setFileEnabled(false);
  engine::setLogQuiet(true);
  // The inputs run inside one engine context, kept to the exit (libFuzzer may exit anywhere).
  static engine::EngineContext* context = new engine::EngineContext();
  (void)context;
  return 0;
}

namespace fuzz_support {

std::string nextPiece(const std::string& input, size_t* start) {
  if (*start > input.size()) return {};
  const size_t end = input.find('\0', *start);
  std::string piece = input.substr(*start, end == std::string::npos ? std::string::npos : end - *start);
  *start = end == std::string::npos ? input.size() + 1 : end + 1;
  return piece;
}

}  // namespace fuzz_support
