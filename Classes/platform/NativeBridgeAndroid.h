// NativeBridgeAndroid.h: the game's one log line. The name stays from the Android
// build, where the bridge wrote to the platform log; here it writes the line to
// standard error and to "korumeli.log" in the writable directory.
// Safe from any thread except the audio thread's mixing path.
#pragma once

#include <cstdarg>

class NativeBridgeAndroid {
 public:
  static constexpr const char* TAG = "quillomatic.Inc APP";
  static constexpr int LINE_BUFFER = 8192;  // bytes including the NUL; longer lines are cut

  // printf-style; the formatted text is always passed on as a "%s" argument.
  static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void vlog(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

  // The log file is on by default; tests that provoke failures may turn it off.
  static void setFileEnabled(bool enabled);
  static const char* const FILE_NAME;  // in the engine's writable directory
};
