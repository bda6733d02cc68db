// TestEngine.h: the engine context a test program runs in, and the one reset of the
// engine between tests. The test programs' main builds the context before the first
// test and tears it down after the last.
//
//   void TearDown() override {
//     PlayerSettings::releaseInstance();  // the game's singletons first: they may use the store
//     testing_support::resetEngine();
//   }
#pragma once

namespace engine {
class EngineContext;
}

namespace testing_support {

// The engine context now standing; there must be one.
engine::EngineContext& engineContext();

// Tears the engine context down and builds a fresh one: every scene ended, queued
// functions dropped, the store closed, and the director, scheduler, file utilities
// (search paths, writable directory), store, HTTP client and touch dispatcher as a new
// run starts them. Main thread; no loader or other engine thread may still be running.
void resetEngine();

// Builds the context (when there is none) / tears it down (when there is one). For the
// programs' main and for tests that build contexts of their own.
void startEngine();
void stopEngine();

}  // namespace testing_support
