// NativeBridgeAndroid.h: the game's one log line. The name stays from the Android
// build, where the bridge wrote to the platform log at debug priority; here the
// line is a trace line of the engine's log: it goes to "korumeli.log" in the
// writable directory, and to standard error only with --verbose.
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

  // From now on every engine log line, the game's traces and the engine's warnings
  // alike, also goes to the log file ("D/TAG: line" and "W/TAG: line"). The file of
  // the previous run is kept as FILE_NAME + ".1". The game does this at launch.
  static void startLogFile();
  // The log file is on by default; tests that provoke failures may turn it off.
  static void setFileEnabled(bool enabled);
  static const char* const FILE_NAME;  // in the engine's writable directory
};
