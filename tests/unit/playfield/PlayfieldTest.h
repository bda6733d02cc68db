// PlayfieldTest.h: a play clock and event list standing in for the play scene, charts written as text, and the test skin.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/PlayerSettings.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldSource.h"
#include "scenes/game/SequenceData.h"
#include "scenes/game/SequenceObject.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace playfield_test {

// The play scene's two answers, set by the test.
class FakePlay : public PlayFieldSource {
 public:
  int64_t getCurrentTime() override { return now; }
  std::shared_ptr<SequenceData::EventList>* getSequenceEventList() override { return list; }

  int64_t now = 0;
  std::shared_ptr<SequenceData::EventList>* list = nullptr;
};

// Chart text pieces.
inline std::string note(int time, int key, int velocity = 0) {
  return "<event><type>note</type><time>" + std::to_string(time) + "</time><key>" + std::to_string(key) +
         "</key><velocity>" + std::to_string(velocity) + "</velocity></event>";
}
inline std::string noteOff(int time, int key, int on) {
  return "<event><type>note_off</type><time>" + std::to_string(time) + "</time><key>" + std::to_string(key) +
         "</key><on>" + std::to_string(on) + "</on></event>";
}
inline std::string event(const std::string& type, int time) {
  return "<event><type>" + type + "</type><time>" + std::to_string(time) + "</time></event>";
}

// A chart with the common track and the same notes for both difficulties.
inline std::shared_ptr<SequenceData> makeChart(const std::vector<std::string>& common,
                                               const std::vector<std::string>& notes) {
  std::string text = "<seqdata><track><track_number>0</track_number>";
  for (const auto& e : common) text += e;
  text += "</track>";
  for (int number : {1, 2}) {
    text += "<track><track_number>" + std::to_string(number) + "</track_number>";
    for (const auto& e : notes) text += e;
    text += "</track>";
  }
  text += "</seqdata>";
  auto chart = SequenceData::create(text.c_str());
  EXPECT_TRUE(chart->isUsable());
  return chart;
}

inline sequence_t& eventAt(const std::shared_ptr<SequenceData>& chart, int difficulty, size_t index) {
  return (**chart->getEventList(difficulty))[index];
}

// The test skin on the search path, a fresh store for the player settings, the
// objects' shared settings at their defaults, and a fresh engine after each test.
class PlayfieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({testing_support::dataPath("skin/")});
    const std::string dir = testing_support::makeTempDir("unit-playfield");
    ASSERT_FALSE(dir.empty());
    files->setWritablePath(dir + "/");
    ASSERT_TRUE(engine::KeyValueStore::getInstance()->open(dir + "/settings.db"));
    SequenceObject::JUDGE_LINE_POS = 162.0f;
    SequenceObject::DISP_OFFSET = 0;
    SequenceObject::VISUAL_OFFSET = 0;
    SequenceObject::_objectSpeed = 2;
    Judge::_degreeRate = Judge::degreeRateOf(0);
  }
  void TearDown() override {
    SequenceObject::VISUAL_OFFSET = 0;
    testing_support::resetEngine();
  }

  // Play time at which an event at time t is drawn at y (speed index 2: 0.8 units per ms).
  static int64_t timeForY(int64_t t, float y) {
    return t - static_cast<int64_t>((y - SequenceObject::JUDGE_LINE_POS) / 0.8f);
  }

  FakePlay play;
};

}  // namespace playfield_test
