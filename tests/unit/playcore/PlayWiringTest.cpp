// PlayWiringTest.cpp: a play of the game's own field, tapped note by note, shows
// each verdict where the player sees and hears it: the note's hit and miss
// animations, the lane's hit effect and judgement word, the combo milestone, the
// judge sound, the fever background once the gauge clears, and the road's tilt.
#include <gtest/gtest.h>

#include <functional>

#include "FieldPlayTest.h"
#include "data/PlayerSettings.h"
#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/game/BackGroundController.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/FlyText.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/IOController.h"
#include "scenes/game/JudgeEffect.h"
#include "scenes/game/JudgeSeManager.h"
#include "scenes/game/Note.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/PlayFieldGeometry.h"
#include "scenes/game/SequenceObjectManager.h"

using playcore_test::ChartText;

namespace {

constexpr int kRoadDegree = 7;  // not the default, so a tilt from elsewhere shows

class PlayWiringTest : public playcore_test::FieldPlayTest {
 protected:
  // A note object of the field judged and playing the named animation ("ok", "miss").
  bool noteAnimates(const char* animation) const {
    auto* manager = find<SequenceObjectManager>();
    auto* notes = manager ? manager->getObjectList(SEQ_TYPE_NOTE) : nullptr;
    if (!notes) return false;
    for (SequenceObject* object : *notes) {
      auto* note = dynamic_cast<Note*>(object);
      if (!note) continue;
      engine::Timeline* current = note->getCurrentAnimation();
      if (note->isJudged() && current && current->isPlaying() && Utils::isBetweenAnimation(current, animation)) {
        return true;
      }
    }
    return false;
  }
  // Some lane shows that picture with its animation running.
  template <class T>
  bool laneShows(T* (EffectController::*perLane)(int) const, const char* picture) const {
    auto* effects = find<EffectController>();
    for (int lane = 0; effects && lane < PlayFieldGeometry::LANE_COUNT; ++lane) {
      T* shown = (effects->*perLane)(lane);
      engine::Node* node = shown ? shown->getPicture(picture) : nullptr;
      engine::Timeline* animation = shown ? shown->getAnimation(picture) : nullptr;
      if (node && node->isVisible() && animation && animation->isPlaying()) return true;
    }
    return false;
  }
  bool milestoneShown(int milestone) const {
    auto* io = find<IOController>();
    engine::Node* holder = io && io->getComboNode() ? io->getComboNode()->getChildByName("combo_event") : nullptr;
    auto* timeline = dynamic_cast<engine::Timeline*>(Utils::getFirstAction(holder));
    return Utils::isBetweenAnimation(timeline, ComboEvent::animationName(milestone, "in")) ||
           Utils::isBetweenAnimation(timeline, ComboEvent::animationName(milestone, "loop"));
  }
  bool perfectSounds() const {
    auto* se = find<JudgeSeManager>();
    if (!se || !se->getNormalSounds().count(JUDGE_PERFECT)) return false;
    for (const auto& voice : se->getNormalSounds().at(JUDGE_PERFECT)->getVoices()) {
      if (voice->isPlay()) return true;
    }
    return false;
  }
  bool roadTilted() const {
    auto* world = find<GameWorld>();
    const float degree = GamePlayField::roadDegreeOf(kRoadDegree);
    return world && world->getRoadNode()->getRotation3D().x == degree &&
           world->getEffectController()->getRotation3D().x == -degree;
  }
};

// Eleven taps hit (the gauge clears after four, the combo passes 10), then one
// note passes untouched and is missed.
TEST_F(PlayWiringTest, EveryVerdictReachesTheFieldTheHudTheSoundAndTheBackground) {
  PlayerSettings::getInstance()->setParam(PlayerSettings::ROAD_DEGREE, kRoadDegree);
  ChartText chart;
  chart.bar(0);
  for (int i = 0; i < 11; ++i) chart.note(1, 300 + 120 * i, i % 7);
  chart.note(1, 1800, 3);
  ASSERT_TRUE(startPlay(chart.str(), 2.5));
  const int64_t missedTime = 1800 + 1000;  // play time: the package's second of silence comes first
  tapNotes([missedTime](const sequence_t& note) { return SequenceData::valueOf(note, SEQ_VALUE_TIME) < missedTime; });

  const struct {
    const char* what;
    std::function<bool()> seen;
  } sights[] = {
      {"a hit note plays its ok animation", [this] { return noteAnimates("ok"); }},
      {"a missed note plays its miss animation", [this] { return noteAnimates("miss"); }},
      {"the lane's perfect effect bursts",
       [this] { return laneShows<JudgeEffect>(&EffectController::getJudgeEffect, "perfect"); }},
      {"the lane's miss effect bursts",
       [this] { return laneShows<JudgeEffect>(&EffectController::getJudgeEffect, "miss"); }},
      {"the perfect word flies", [this] { return laneShows<FlyText>(&EffectController::getFlyText, "perfect"); }},
      {"the combo's 10 milestone plays", [this] { return milestoneShown(10); }},
      {"a perfect asks for its judge sound", [this] { return perfectSounds(); }},
      {"the cleared gauge brings the fever background",
       [this] { return find<BackGroundController>() && find<BackGroundController>()->isFever(); }},
      {"the road is tilted as the settings say", [this] { return roadTilted(); }},
  };
  std::vector<bool> seen(std::size(sights), false);
  for (int i = 0; i < 400 && _left.empty(); ++i) {
    step();
    for (size_t s = 0; s < std::size(sights); ++s) seen[s] = seen[s] || sights[s].seen();
  }
  for (size_t s = 0; s < std::size(sights); ++s) EXPECT_TRUE(seen[s]) << sights[s].what;
  EXPECT_EQ(_left, "result");
  EXPECT_EQ(PlayData::getInstance()->getPerfectCount(), 11);
  EXPECT_EQ(PlayData::getInstance()->getMissCount(), 1);
}

}  // namespace
