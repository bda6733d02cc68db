// SceneFrameBench.cpp: one headless frame step of a 300-node scene whose
// layouts all run looping timelines (the shape of a busy play screen).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "base/Director.h"
#include "base/Scene.h"
#include "layout/LayoutReader.h"
#include "layout/Timeline.h"

namespace {

// 30 layouts of 10 nodes each (a root, 3 groups, 2 leaves per group); every
// group and leaf is animated by position, opacity and scale tracks.
std::string layoutJson() {
  std::ostringstream children, tracks;
  for (int g = 0; g < 3; ++g) {
    std::string group = "g";
    group += std::to_string(g);  // not "g" + ...: g++ 12 warns falsely (-Wrestrict)
    children << (g ? "," : "") << R"({"name": ")" << group << R"(", "children": [)";
    for (int l = 0; l < 2; ++l) {
      std::string path = group + "/l" + std::to_string(l);
      children << (l ? "," : "") << R"({"type": "Sprite", "name": "l)" << l
               << R"(", "look": {"picture": "note/tap.png"}, "children": [{"name": "glow"}]})";
      tracks << R"({"path": ")" << path << R"(", "property": "position", "keys": [)"
             << R"({"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [40, 80], "ease": "inOut"},)"
             << R"({"frame": 60, "value": [0, 0]}]},)";
      tracks << R"({"path": ")" << path << R"(", "property": "opacity", "keys": [)"
             << R"({"frame": 0, "value": 0}, {"frame": 60, "value": 255}]},)";
    }
    children << "]}";
    tracks << R"({"path": ")" << group << R"(", "property": "scale", "keys": [)"
           << R"({"frame": 0, "value": [1, 1]}, {"frame": 60, "value": [2, 2]}]})" << (g < 2 ? "," : "");
  }
  std::ostringstream json;
  json << R"({"root": {"name": "root", "children": [)" << children.str()
       << R"(]}, "timeline": {"duration": 60, "animations": [{"name": "loop", "start": 0, "end": 60}],)"
       << R"( "tracks": [)" << tracks.str() << "]}}";
  return json.str();
}

}  // namespace

static void BM_SceneFrame(benchmark::State& state) {
  using namespace engine;
  Director* director = Director::getInstance();
  Scene* scene = Scene::create();
  director->runWithScene(scene);
  director->mainLoop(1.0f / 60);
  const std::string json = layoutJson();
  size_t nodes = 1;
  for (int i = 0; i < 30; ++i) {
    Timeline* timeline = nullptr;
    Node* layout = LayoutReader::loadFromString(json, "bench", &timeline);
    if (!layout || !timeline) {
      state.SkipWithError("layout did not load");
      return;
    }
    scene->addChild(layout);
    layout->runAction(timeline);
    timeline->play("loop", true);
    timeline->gotoFrameAndPlay(i * 2 % 60, 60, true);  // spread the laps
    nodes += 10;
  }
  for (auto _ : state) director->mainLoop(1.0f / 60);
  state.counters["nodes"] = static_cast<double>(nodes);
  director->end();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
