// Log.h: the engine layer's log functions.
// Warnings and errors (log) go to standard error as "TAG: message"; trace lines
// (trace) go there only when verbose, so a normal run keeps the terminal quiet.
// Every line of either kind also goes to the sink when one is set (the game's
// log file). Thread-safe; never called on the audio thread's mixing path.
#pragma once

namespace engine {

enum class LogLevel { Trace, Warning };

// Called with each formatted line, outside the log's own lock. Safe from any thread.
using LogSink = void (*)(LogLevel level, const char* tag, const char* line);

// printf-style; the line is cut at 8191 bytes. Safe from any thread.
void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void trace(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Trace lines to standard error too (--verbose).
void setLogVerbose(bool verbose);
// Silences standard error (tests that provoke failures on purpose keep their output short);
// the sink still gets every line.
void setLogQuiet(bool quiet);
// null: no sink.
void setLogSink(LogSink sink);

}  // namespace engine
