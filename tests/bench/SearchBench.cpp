// SearchBench.cpp: the select screen's search over 10,000 generated musics. BM_Search is
// one keystroke as the player makes it: a character typed into the focused field, the
// query folded and looked up in the index, the search folder refilled and the first list
// redrawn for it (headless, not drawn), over two six-character queries typed one character
// at a time, one Latin and one kana. BM_SearchFilter is the look-up and refill alone,
// BM_SearchIndex the folding of every music into the index, made when the field first
// takes the keyboard after the tree changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SelectBenchScreen.h"
#include "base/Director.h"
#include "data/MusicSearch.h"
#include "input/TouchDispatcher.h"
#include "scenes/MusicListController.h"
#include "scenes/MusicListItemManager.h"
#include "scenes/MusicSearchField.h"
#include "scenes/SelectScene.h"
#include "ui/TextField.h"

namespace {

using bench_support::SelectBenchScreen;

// Each query as the field holds it after each keystroke.
std::vector<std::string> keystrokes() {
  std::vector<std::string> prefixes;
  for (const char* query : {"dreams", "さくらのうた"}) {
    const std::string text = query;
    for (size_t end = 1; end <= text.size(); ++end)
      if (end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) prefixes.push_back(text.substr(0, end));
  }
  return prefixes;
}

void BM_Search(benchmark::State& state) {
  SelectBenchScreen screen(static_cast<int>(state.range(0)), false);
  SelectScene* select = SelectBenchScreen::open("new");
  if (!select || !select->getSearchField() || !select->getSearchField()->getField()) {
    state.SkipWithError("no search field");
    return;
  }
  MusicSearchField* search = select->getSearchField();
  engine::TextField* field = search->getField();
  engine::TouchDispatcher* input = engine::TouchDispatcher::getInstance();
  search->focus();  // which builds the index
  const std::vector<std::string> typed = keystrokes();
  size_t next = 0;
  double rows = 0;
  for (auto _ : state) {
    const std::string& now = typed[next];
    const std::string& before = next ? typed[next - 1] : std::string();
    if (now.size() < before.size() || next == 0) {  // a new query: clear the field untimed
      state.PauseTiming();
      search->clearAndLeave();
      search->focus();
      state.ResumeTiming();
    }
    input->dispatchTextInput(now.substr(now.size() < before.size() ? 0 : before.size()));
    rows += select->getListController()->getManager(0)->getRowCount();
    next = (next + 1) % typed.size();
  }
  if (field->getString().empty()) state.SkipWithError("nothing was typed");
  state.counters["rows_per_keystroke"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Search)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SearchFilter(benchmark::State& state) {
  SelectBenchScreen screen(static_cast<int>(state.range(0)), false);
  MusicSearch* search = MusicSearch::getInstance();
  search->prepare();
  const std::vector<std::string> typed = keystrokes();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search->search(typed[next]).get());
    next = (next + 1) % typed.size();
  }
}
BENCHMARK(BM_SearchFilter)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SearchIndex(benchmark::State& state) {
  SelectBenchScreen screen(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    MusicNode::setup();  // a new tree, to be indexed again
    state.ResumeTiming();
    MusicSearch::getInstance()->prepare();
  }
}
BENCHMARK(BM_SearchIndex)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
