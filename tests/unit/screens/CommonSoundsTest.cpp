// CommonSoundsTest.cpp: the sound effects registered at start-up, each from its file at
// its volume, and the click sound that every button made afterwards carries: once for
// a release inside, nothing for a press dragged out.
#include "ScreensTestEnv.h"

#include <cmath>

#include "sound/SoundManager.h"
#include "support/SoundWatch.h"
#include "ui/Button.h"

class CommonSoundsTest : public ScreensTestEnv {};

TEST_F(CommonSoundsTest, EachEffectIsLoadedAtItsVolume) {
  testing_support::SoundWatch sounds;
  const struct {
    const char* name;
    int volume;  // 0..127, square law
  } effects[] = {{"point", 60}, {"rank", 80}, {"clear", 80}, {"button", 60}};
  for (const auto& effect : effects) {
    SCOPED_TRACE(effect.name);
    std::shared_ptr<sound::SoundSource> source = SoundManager::getInstance()->getSe(effect.name);
    ASSERT_NE(source, nullptr);
    EXPECT_GT(source->getBuffer()->getSampleLength(), 0) << "its file was found and decoded";
    EXPECT_NEAR(source->getVolume(), std::pow(effect.volume / 127.0, 2.0), 1e-4);
  }
}

TEST_F(CommonSoundsTest, AButtonSoundsOnceOnAReleaseInsideAndNotWhenDraggedOut) {
  testing_support::SoundWatch sounds;
  engine::Button* button = engine::Button::create();
  ASSERT_NE(button, nullptr);
  button->setContentSize(engine::Size(200, 80));
  button->setPosition(engine::Vec2(480, 270));
  host->addChild(button);
  const struct {
    const char* name;
    engine::Vec2 release;
    int sounded;
  } cases[] = {{"released inside", {500, 280}, 1}, {"dragged out", {900, 500}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.forget();
    touch(engine::TouchPhase::Began, centreOf(button));
    touch(engine::TouchPhase::Moved, c.release);
    touch(engine::TouchPhase::Ended, c.release);
    sounds.mix();
    EXPECT_EQ(sounds.started("button"), c.sounded);
  }
}
