// LogTest.cpp: line cutting, and which lines reach the terminal and the sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"

namespace {

std::vector<std::string> gSunk;

void recordingSink(engine::LogLevel level, const char* tag, const char* line) {
  gSunk.push_back(std::string(level == engine::LogLevel::Trace ? "D " : "W ") + tag + ": " + line);
}

}  // namespace

TEST(Log, LongLinesAreCutNotOverrun) {
  std::string longText(20000, 'x');
  testing::internal::CaptureStderr();
  engine::log("TEST", "%s", longText.c_str());
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.size(), std::string("TEST: ").size() + 8191 + 1);
}

TEST(Log, TraceLinesReachTheTerminalOnlyWhenVerboseAndTheSinkAlways) {
  struct Case {
    bool verbose, quiet;
    const char* terminal;  // what standard error shows of one warning and one trace line
  };
  const Case cases[] = {
      {false, false, "T: warned\n"},             // the default: warnings only
      {true, false, "T: warned\nT: traced\n"},   // --verbose
      {true, true, ""},                          // tests silence the terminal, not the sink
  };
  for (const Case& c : cases) {
    gSunk.clear();
    engine::setLogSink(recordingSink);
    engine::setLogVerbose(c.verbose);
    engine::setLogQuiet(c.quiet);
    testing::internal::CaptureStderr();
    engine::log("T", "%s", "warned");
    engine::trace("T", "%s", "traced");
    const std::string terminal = testing::internal::GetCapturedStderr();
    engine::setLogSink(nullptr);
    engine::setLogVerbose(false);
    engine::setLogQuiet(false);
    EXPECT_EQ(terminal, c.terminal) << c.verbose << c.quiet;
    EXPECT_EQ(gSunk, (std::vector<std::string>{"W T: warned", "D T: traced"})) << c.verbose << c.quiet;
  }
}
