// PlayFrameBench.cpp: the play field's work for one frame at the densest moment of a
// generated 4000-event chart: the object manager's attach and move, and the
// nearest-note searches one new touch costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/PlayFieldSource.h"
#include "scenes/game/SequenceData.h"
#include "scenes/game/SequenceObject.h"
#include "scenes/game/SequenceObjectManager.h"
#include "support/ChartGenerator.h"
#include "support/TestPaths.h"

namespace {

constexpr int kDifficulty = DIFFICULTY_HARD;
constexpr int64_t kFrameMs = 16;

class BenchPlay : public PlayFieldSource {
 public:
  int64_t getCurrentTime() override { return now; }
  std::shared_ptr<SequenceData::EventList>* getSequenceEventList() override { return list; }
  int64_t now = 0;
  std::shared_ptr<SequenceData::EventList>* list = nullptr;
};

size_t visibleEvents(SequenceData& chart, int64_t now) {
  size_t count = 0;
  for (auto* list : {chart.getCommonEvenList(), chart.getEventList(kDifficulty)}) {
    for (const sequence_t& event : **list) {
      const int32_t time = SequenceData::valueOf(event, SEQ_VALUE_TIME);
      count += SequenceObject::isVisibleTime(now, time) && event.type != SEQ_TYPE_TEMPO ? 1 : 0;
    }
  }
  return count;
}

// The play time, on a frame boundary, at which the most drawable events are in view.
int64_t densestMoment(SequenceData& chart, size_t* visible) {
  int64_t best = 0;
  *visible = 0;
  const auto& notes = **chart.getEventList(kDifficulty);
  const int64_t last = SequenceData::valueOf(notes.back(), SEQ_VALUE_TIME);
  for (int64_t now = 0; now <= last; now += kFrameMs * 4) {
    const size_t count = visibleEvents(chart, now);
    if (count > *visible) {
      *visible = count;
      best = now;
    }
  }
  return best;
}

// A play field scrolled frame by frame up to the densest moment of the chart.
struct PlayField {
  PlayField() {
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({testing_support::dataPath("skin/")});
    const std::string dir = testing_support::makeTempDir("bench-playframe");
    files->setWritablePath(dir + "/");
    engine::KeyValueStore::getInstance()->open(dir + "/settings.db");  // player settings at their defaults
    SequenceObject::_objectSpeed = 2;
    const std::string text = testing_support::generateChartText();
    chart = SequenceData::create(text.c_str());
    play.list = chart->getEventList(kDifficulty);
    manager = SequenceObjectManager::create(&play);
    manager->retain();
    engine::AutoreleasePool::getInstance().drain();
    moment = densestMoment(*chart, &visible);
    for (play.now = 0; play.now < moment; play.now += kFrameMs) manager->update(play.now, chart, kDifficulty);
    play.now = moment;
    manager->update(play.now, chart, kDifficulty);
  }
  ~PlayField() {
    manager->release();
    engine::KeyValueStore::getInstance()->close();
  }

  size_t objectsInUse() const {
    size_t count = 0;
    for (int type = 0; type <= SEQ_TYPE_BEAT; ++type) {
      if (auto* pool = manager->getObjectList(type)) {
        for (SequenceObject* object : *pool) count += object->isUse() ? 1 : 0;
      }
    }
    return count;
  }

  BenchPlay play;
  std::shared_ptr<SequenceData> chart;
  SequenceObjectManager* manager = nullptr;
  int64_t moment = 0;
  size_t visible = 0;
};

void BM_PlayFrame(benchmark::State& state) {
  PlayField field;
  for (auto _ : state) {
    field.manager->update(field.play.now, field.chart, kDifficulty);
    benchmark::ClobberMemory();
  }
  size_t events = 0;
  for (const auto& [number, list] : field.chart->tracks) events += list ? list->size() : 0;
  state.counters["events"] = static_cast<double>(events);
  state.counters["visible"] = static_cast<double>(field.visible);
  state.counters["in_use"] = static_cast<double>(field.objectsInUse());
  state.counters["moment_ms"] = static_cast<double>(field.moment);
}

// What the judge asks of the manager for one new touch: the nearest note without and with chain notes.
void BM_NearestNoteSearch(benchmark::State& state) {
  PlayField field;
  const engine::Vec2 touch(480, 100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(field.manager->getNearnestSequence(field.play.now, SEQ_TYPE_NOTE, touch, true, true));
    benchmark::DoNotOptimize(field.manager->getNearnestSequence(field.play.now, SEQ_TYPE_NOTE, touch, false, true));
  }
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestNoteSearch)->Unit(benchmark::kMicrosecond);
