// SelectBench.cpp: the music select screen with a folder of 100 or 10,000 musics, headless:
// frames while the first list coasts after a fling (one flick of the finger every 60
// frames, alternately up and down, over the same rows at either size), drawn offscreen and not; the screen's creation at that
// folder with its first frame, and the switch to that folder from the artist folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "SelectBenchScreen.h"
#include "base/Director.h"
#include "input/TouchDispatcher.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItem.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/SelectScene.h"
#include "ui/ScrollView.h"

namespace {

using bench_support::SelectBenchScreen;

constexpr int kFlingEvery = 60;  // frames

void touch(engine::TouchPhase phase, float x, float y) {
  engine::TouchEvent event;
  event.phase = phase;
  event.touches.push_back({0, x, y});
  engine::TouchDispatcher::getInstance()->dispatch(event);
}

// A flick over the list: three frames of a fast drag, then the release.
void fling(bool up) {
  const float step = up ? 60.0f : -60.0f;
  float y = up ? 100.0f : 300.0f;
  touch(engine::TouchPhase::Began, 600, y);
  for (int i = 0; i < 3; ++i) {
    SelectBenchScreen::frame();
    y += step;
    touch(engine::TouchPhase::Moved, 600, y);
  }
  touch(engine::TouchPhase::Ended, 600, y);
}

void scroll(benchmark::State& state, bool drawn) {
  const int musics = static_cast<int>(state.range(0));
  SelectBenchScreen screen(musics, drawn);
  SelectScene* select = SelectBenchScreen::open("new");
  if (!select || screen.drawn() != drawn) {
    state.SkipWithError("no select screen");
    return;
  }
  engine::ScrollView* list = select->getListController()->getScrollView(0);
  // Row 40 of "new" at the middle of the window: both sizes coast over the same forty-odd
  // musics, so they draw the same rows.
  MusicListItemManager* rows = select->getListController()->getManager(0);
  list->setInnerContainerPosition(engine::Vec2(0, 200 - rows->getRow(40)->getPositionY()));
  SelectBenchScreen::frame();
  int frames = 0;
  bool up = true;
  double travelled = 0;
  for (auto _ : state) {
    if (frames % kFlingEvery == 0) {
      fling(up);
      up = !up;
    }
    const float before = list->getInnerContainerPosition().y;
    SelectBenchScreen::frame();
    travelled += std::fabs(list->getInnerContainerPosition().y - before);
    ++frames;
  }
  state.counters["rows"] = select->getListController()->getManager(0)->getRowCount();
  state.counters["moved_per_frame"] = travelled / std::max(frames, 1);
}
// A whole frame, drawn by the software renderer as headless runs draw.
void BM_SelectScroll(benchmark::State& state) { scroll(state, true); }
BENCHMARK(BM_SelectScroll)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame's step without the draw: what the list itself costs.
void BM_SelectScrollUpdate(benchmark::State& state) { scroll(state, false); }
BENCHMARK(BM_SelectScrollUpdate)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SelectOpen(benchmark::State& state) {
  SelectBenchScreen screen(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    if (!SelectBenchScreen::open("new")) {
      state.SkipWithError("no select screen");
      return;
    }
    SelectBenchScreen::frame();  // the old screen goes
  }
}
BENCHMARK(BM_SelectOpen)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectFolderSwitch(benchmark::State& state) {
  SelectBenchScreen screen(static_cast<int>(state.range(0)), false);
  SelectScene* select = SelectBenchScreen::open("new");
  if (!select) {
    state.SkipWithError("no select screen");
    return;
  }
  MusicListController* list = select->getListController();
  for (auto _ : state) {
    state.PauseTiming();
    list->onCategoryChange("artist");
    SelectBenchScreen::frame();
    state.ResumeTiming();
    list->onCategoryChange("new");
    SelectBenchScreen::frame();
  }
}
BENCHMARK(BM_SelectFolderSwitch)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
