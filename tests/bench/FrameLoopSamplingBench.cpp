// FrameLoopSamplingBench.cpp: what taking input while a frame waits costs. The real frame
// loop runs 3 s at 60 frames per second in a window (SDL's dummy video driver) on an empty
// scene, with the input sampler (state.range(0) = 1) or without it (0: the loop sleeps
// straight to each frame). Figures: samples a second, the gaps between samples (the
// longest include a frame's own work), and the main thread's processor time as a share
// of the wall time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Director.h"
#include "base/MonotonicClock.h"
#include "base/Scene.h"
#include "desktop/DesktopBackend.h"
#include "platform/Application.h"
#include "support/TestEngine.h"

namespace {

constexpr int kFps = 60;
constexpr int kFrames = 3 * kFps;

struct EmptyApp : engine::Application {
  bool applicationDidFinishLaunching() override {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    return true;
  }
};

int64_t threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void BM_FrameLoopSampling(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const bool sampling = state.range(0) != 0;
  std::vector<int64_t> gapsNs;
  double cpuShare = 0, samplesPerSecond = 0;
  for (auto _ : state) {
    EmptyApp app;
    engine::AppOptions options;
    options.fps = kFps;
    options.frames = kFrames;
    engine::DesktopBackend backend;
    if (!backend.start(app, options)) {
      state.SkipWithError("no window on the dummy video driver");
      return;
    }
    int64_t last = 0, samples = 0;
    if (sampling) {
      app.setEventSampler([&] {
        const int64_t now = engine::monotonicNs();
        if (last != 0) gapsNs.push_back(now - last);
        last = now;
        ++samples;
        backend.sample();
      });
    } else {
      app.setEventSampler(nullptr);
    }
    const int64_t wall0 = engine::monotonicNs(), cpu0 = threadCpuNs();
    app.run(options);
    const double wall = static_cast<double>(engine::monotonicNs() - wall0);
    cpuShare = static_cast<double>(threadCpuNs() - cpu0) / wall;
    samplesPerSecond = static_cast<double>(samples) / (wall / 1e9);
    backend.stop();
    testing_support::resetEngine();
  }
  std::sort(gapsNs.begin(), gapsNs.end());
  auto gapUs = [&gapsNs](double p) {
    return gapsNs.empty() ? 0.0 : static_cast<double>(gapsNs[std::min(gapsNs.size() - 1, static_cast<size_t>(p * gapsNs.size()))]) / 1000;
  };
  state.counters["samples_per_s"] = samplesPerSecond;
  state.counters["gap_p50_us"] = gapUs(0.5);
  state.counters["gap_p99_us"] = gapUs(0.99);
  state.counters["gap_max_us"] = gapUs(1.0);
  state.counters["main_cpu_pct"] = cpuShare * 100;
}
BENCHMARK(BM_FrameLoopSampling)->ArgName("sampling")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
