// IOControllerTest.cpp: the combo counter from 5, the score count-up and the gauge frames.
#include "unit/hud/HudTestEnv.h"

#include "layout/Timeline.h"
#include "scenes/game/Gauge.h"
#include "scenes/game/IOController.h"
#include "scenes/game/PlayData.h"
#include "ui/Text.h"

namespace {

// Checks the combo counter, score count-up, gauge and music texts that IOController drives on the
// host's layout. Numbers are read back from the visible digit nodes rather than from stored
// values, so the tests cover what is drawn. The score moves by a fixed step per update, whether
// called directly or by the frame loop, while combo and gauge change at once.
class IOControllerTest : public HudTestEnv {
 protected:
  IOController* makeHud() {
    IOController* io = IOController::create();
    EXPECT_NE(io, nullptr);
    scene->addChild(io);
    return io;
  }
  // The digits a number node shows, from the highest shown slot to the ones.
  static std::string shown(engine::Node* number) {
    std::string text;
    const auto& slots = number->getChildren();
    // Slots are stored from the ones upwards, so walking backwards gives reading order.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
      if (!(*it)->isVisible()) continue;
      for (engine::Node* digit : (*it)->getChildren()) {
        // The digit is what follows the first three characters of the node's name.
        if (digit->isVisible()) text += digit->getName().substr(3);
      }
    }
    return text;
  }
};

TEST_F(IOControllerTest, ComboShowsFromFiveWithOpenAndCentredDigits) {
  IOController* io = makeHud();
  EXPECT_FLOAT_EQ(io->getDigitPitch(), 40.0f);
  for (int combo : {0, 1, 4}) {
    io->setCombo(combo);
    EXPECT_FALSE(io->getComboNode()->isVisible()) << combo;
  }
  io->setCombo(5);
  EXPECT_TRUE(io->getComboNode()->isVisible());
  EXPECT_TRUE(io->getComboAnimation()->isPlaying());
  EXPECT_EQ(io->getComboAnimation()->getEndFrame(), 10);
  io->setCombo(123);
  EXPECT_EQ(shown(io->getComboNumber()), "123");
  engine::Node* number = io->getComboNumber();
  // Three digits at a pitch of 40 are centred on 0, so the outer ones sit one pitch to each side,
  // with the ones on the right.
  EXPECT_FLOAT_EQ(number->getChildByName("num00000001")->getPositionX(), 40.0f);
  EXPECT_FLOAT_EQ(number->getChildByName("num00000010")->getPositionX(), 0.0f);
  EXPECT_FLOAT_EQ(number->getChildByName("num00000100")->getPositionX(), -40.0f);
  io->setCombo(3);  // a break hides it again
  EXPECT_FALSE(io->getComboNode()->isVisible());
}

TEST_F(IOControllerTest, ComboSwitchedOffStaysHidden) {
  // Set before the HUD is made; even a combo well above 5 must then stay hidden.
  setParam(PlayerSettings::VISIBLE_COMBO, 0);
  IOController* io = makeHud();
  io->setCombo(50);
  EXPECT_FALSE(io->getComboNode()->isVisible());
}

TEST_F(IOControllerTest, ScoreCountsUpInSeventeenthSteps) {
  struct Case {
    int target;
    int step;
    int afterOne;
    int framesToTarget;  // -1: never reached
  };
  // The step is target / 17 in whole numbers. For 1000 it is 58: 17 updates reach 986, and the
  // 18th stops at 1000 instead of running on to 1044. For 20 it is 1, hence 20 updates, and for 16
  // it is 0.
  const Case cases[] = {{1700, 100, 100, 17}, {20, 1, 1, 20}, {16, 0, 0, -1}, {1000, 58, 58, 18}};
  for (const Case& c : cases) {
    IOController* io = makeHud();
    io->setScore(c.target);
    EXPECT_EQ(io->getScoreStep(), c.step) << c.target;
    io->update(0);
    EXPECT_EQ(io->getShownScore(), c.afterOne) << c.target;
    int n = 1;
    // The limit of 100 ends the loop for a step of 0, which would otherwise never finish.
    while (io->getShownScore() != c.target && n < 100) {
      io->update(0);
      ++n;
    }
    if (c.framesToTarget < 0) {
      EXPECT_EQ(io->getShownScore(), 0) << "a step of 0 never moves";
    } else {
      EXPECT_EQ(n, c.framesToTarget) << c.target;
      EXPECT_EQ(shown(io->getScoreNumber()), std::to_string(c.target));
    }
    io->removeFromParent();
  }
}

TEST_F(IOControllerTest, ScoreStartsAtZeroAndRunsOnTheFrameUpdate) {
  IOController* io = makeHud();
  EXPECT_EQ(shown(io->getScoreNumber()), "0");
  io->setScore(170);
  frames(3);
  // 170 / 17 is 10 a frame, so three frames show 30.
  EXPECT_EQ(io->getShownScore(), 30);
}

TEST_F(IOControllerTest, GaugeRatePausesAtItsFrameClamped) {
  IOController* io = makeHud();
  engine::Timeline* bar = io->getGauge()->getAnimation();
  ASSERT_NE(bar, nullptr);
  // The frame is the rate times 100, cut rather than rounded: 0.999 gives 99. Rates outside 0 to 1
  // are held to frames 0 and 100.
  const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 50}, {0.999f, 99}, {1.5f, 100}, {-0.2f, 0}};
  for (const auto& [rate, frame] : cases) {
    io->setGaugeRate(rate);
    EXPECT_EQ(bar->getCurrentFrame(), frame) << rate;
    EXPECT_FALSE(bar->isPlaying());
  }
}

TEST_F(IOControllerTest, TitleAndArtistShowOnlyWhenSwitchedOn) {
  music_info_t music;
  // The HUD looks up the music being played, so the entry is added under the id PlayData currently
  // holds.
  music.id = PlayData::getInstance()->getMusicId();
  music.title = "星の歌";
  music.artist_name = "Luna";
  MusicInfo::getInstance()->addMusicInfo(&music);
  engine::Node* middle = host.layout->getChildByName("middleNode");
  auto* title = dynamic_cast<engine::Text*>(middle->getChildByName("txtMusic"));
  auto* artist = dynamic_cast<engine::Text*>(middle->getChildByName("txtArtist"));
  ASSERT_TRUE(title && artist);
  makeHud();
  EXPECT_EQ(title->getString(), "星の歌");
  EXPECT_EQ(artist->getString(), "Luna");
  EXPECT_FALSE(title->isVisible());  // off by default
  EXPECT_FALSE(artist->isVisible());
  setParam(PlayerSettings::VISIBLE_TITLE, 1);
  // A second HUD is made because the first has already applied the old setting. Both write to the
  // same text nodes of the shared layout, so title and artist still point at the right ones.
  makeHud();
  EXPECT_TRUE(title->isVisible());
  EXPECT_TRUE(artist->isVisible());
}

}  // namespace
