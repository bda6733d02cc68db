// TimingFeedbackTest.cpp: the stored timing settings in a whole play: the offsets on the
// play clock (the music's own offset for that music only) and on the drawing, and the
// hit-error meter that the setting adds under the judge line and every tap reaches.
#include <gtest/gtest.h>

#include "FieldPlayTest.h"
#include "data/PlayerSettings.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/HitErrorMeter.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayData.h"
#include "scenes/game/SequenceObject.h"

using playcore_test::ChartText;

namespace {

class TimingFeedbackTest : public playcore_test::FieldPlayTest {
 protected:
  static std::string chart() {
    ChartText text;
    text.bar(0);
    for (int i = 0; i < 6; ++i) text.note(1, 300 + 150 * i, i);
    return text.str();
  }
  HitErrorMeter* meter() const {
    auto* field = dynamic_cast<GamePlayField*>(_game->getPlayField());
    return field ? field->getHitErrorMeter() : nullptr;
  }
};

TEST_F(TimingFeedbackTest, TheOffsetsAddUpOnThePlayClockAndTheVisualOneOnlyMovesTheDrawing) {
  PlayerSettings* settings = PlayerSettings::getInstance();
  settings->setParam(PlayerSettings::JUDGE_TIMING, 10);
  settings->setParam(PlayerSettings::JUDGE_OFFSET, 20);
  settings->setMusicOffset(PlayData::getInstance()->getMusicId(), 30);
  settings->setMusicOffset(PlayData::getInstance()->getMusicId() + 1, -90);  // another music's
  settings->setParam(PlayerSettings::VISUAL_OFFSET, 40);
  ASSERT_TRUE(startPlay(chart(), 1.5));
  EXPECT_EQ(_game->toPlayTime(5000), 5000 - 10 - 20 - 30);
  EXPECT_EQ(SequenceObject::VISUAL_OFFSET, 40);
  EXPECT_EQ(meter(), nullptr) << "the meter is off until the player turns it on";
}

TEST_F(TimingFeedbackTest, TheMeterSitsUnderTheJudgeLineAndShowsEveryTap) {
  PlayerSettings::getInstance()->setParam(PlayerSettings::HIT_ERROR_METER, 1);
  ASSERT_TRUE(startPlay(chart(), 1.5));
  HitErrorMeter* shown = meter();
  ASSERT_NE(shown, nullptr);
  const engine::Vec2 line = find<GameWorld>()->getJudgeLineOnScreen();
  EXPECT_NEAR(shown->getPositionX(), line.x, 1.0f);
  EXPECT_NEAR(shown->getPositionY(), line.y - HitErrorMeter::GAP_BELOW_JUDGE_LINE, 1.0f);
  tapNotes([](const sequence_t& note) { return SequenceData::valueOf(note, SEQ_VALUE_KEY) != 2; });
  for (int i = 0; i < 400 && _left.empty(); ++i) step();
  ASSERT_EQ(_left, "result");
  const std::vector<hit_record_t>& hits = PlayData::getInstance()->getHits();
  ASSERT_EQ(hits.size(), 5u) << "one note was left alone";
  ASSERT_EQ(shown->getShownHits().size(), hits.size());
  for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(shown->getShownHits()[i].errorMs, hits[hits.size() - 1 - i].errorMs);
  // Drawn through the play's camera like the rest of the field, ticks included.
  for (const engine::Node* tick : shown->getTicks()) EXPECT_EQ(tick->getCameraMask(), GameScene::PLAY_CAMERA_MASK);
}

}  // namespace
