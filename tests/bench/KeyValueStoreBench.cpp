// KeyValueStoreBench.cpp: cost of the store's write-then-flush pattern and of reads.
#include <benchmark/benchmark.h>

#include <string>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace {

engine::KeyValueStore* openBenchStore() {
  std::string dir = testing_support::makeTempDir("kvbench");
  engine::FileUtils::getInstance()->setWritablePath(dir);
  engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
  store->open(dir + "/bench.db");
  return store;
}

// One setting changed and flushed, as the settings screen does per toggle: one synced commit.
void BM_KeyValueStoreSetAndFlush(benchmark::State& state) {
  engine::KeyValueStore* store = openBenchStore();
  int i = 0;
  for (auto _ : state) {
    store->setIntegerForKey("ps_speed", ++i);
    store->flush();
  }
  testing_support::resetEngine();
}
BENCHMARK(BM_KeyValueStoreSetAndFlush);

// A batch of writes under one flush, as a result screen storing several bests.
void BM_KeyValueStoreHundredSetsOneFlush(benchmark::State& state) {
  engine::KeyValueStore* store = openBenchStore();
  int i = 0;
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) store->setStringForKey(("best_" + std::to_string(k)).c_str(), std::to_string(++i));
    store->flush();
  }
  testing_support::resetEngine();
}
BENCHMARK(BM_KeyValueStoreHundredSetsOneFlush);

void BM_KeyValueStoreGet(benchmark::State& state) {
  engine::KeyValueStore* store = openBenchStore();
  for (int k = 0; k < 1000; ++k) store->setStringForKey(("music/" + std::to_string(k) + ".ogg").c_str(), "hash");
  store->flush();
  int k = 0;
  for (auto _ : state) {
    std::string key = "music/" + std::to_string(k++ % 1000) + ".ogg";
    benchmark::DoNotOptimize(store->getStringForKey(key.c_str()));
  }
  testing_support::resetEngine();
}
BENCHMARK(BM_KeyValueStoreGet);

}  // namespace
