// Log.h: the engine layer's one log function.
// Lines go to standard error as "TAG: message". Thread-safe; never called on
// the audio thread's mixing path.
#pragma once

namespace engine {

// printf-style; the line is cut at 8191 bytes. Safe from any thread.
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Silences log lines (tests that provoke failures on purpose keep their output short).
void setLogQuiet(bool quiet);

}  // namespace engine
