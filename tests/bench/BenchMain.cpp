// BenchMain.cpp: the benchmark program's main: every benchmark runs inside one engine context.
#include <benchmark/benchmark.h>

#include "support/TestEngine.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  testing_support::startEngine();
  benchmark::RunSpecifiedBenchmarks();
  testing_support::stopEngine();
  benchmark::Shutdown();
  return 0;
}
