// FacadeTest.cpp: SoundManager's BGM replacement, volumes and SE table, and
// SoundEffect's voices in turn, over real files read through FileUtils.
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "sound/SoundClock.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundEffect.h"
#include "sound/SoundManager.h"
#include "support/TestPaths.h"

using namespace sound_test;

// Plays generated files through SoundManager and SoundEffect while the test steps the mixer by
// hand. Each mixed block is 384 frames, 8 ms at 48 kHz, and queued commands take effect when a
// block is mixed, so checks come after mix(). A source taken out of the mix is destroyed later by
// freeSwept(), which is why lifetime checks call both in that order.
class FacadeTest : public SoundEngineTest {
 protected:
  // The files are made once for the whole suite. haveOgg_ stays false unless oggenc exists and
  // both encodings succeed, and SetUp then skips each test, including those that use just the WAV.
  static void SetUpTestSuite() {
    dir_ = testing_support::makeTempDir("sound-facade");
    writeFile(dir_ + "/click.wav", makeWavImage(1, 48000, std::vector<int16_t>(4800, 700)));
    if (haveTool("oggenc")) {
      writeToneWav(dir_ + "/tone.wav", 48000, 2, 1.0, 440);
      haveOgg_ = encodeOgg(dir_ + "/tone.wav", dir_ + "/a.ogg") && encodeOgg(dir_ + "/tone.wav", dir_ + "/b.ogg");
    }
  }
  void SetUp() override {
    SoundEngineTest::SetUp();
    if (!haveOgg_) GTEST_SKIP() << "oggenc not available";
  }
  void TearDown() override {
    // The manager lets go of its sources before the base fixture tears down.
    SoundManager::releaseInstance();
    SoundEngineTest::TearDown();
  }
  static std::string path(const std::string& name) { return dir_ + "/" + name; }

  static inline std::string dir_;
  static inline bool haveOgg_ = false;
};

TEST_F(FacadeTest, SecondBgmReplacesTheFirstWithinOneBlock) {
  auto* manager = SoundManager::getInstance();
  manager->playBgm(path("a.ogg"), false);
  mix();
  // A weak pointer watches the source without keeping it alive.
  std::weak_ptr<sound::SoundSource> first = manager->getBgm();
  ASSERT_EQ(rootChildren(), 1u);
  manager->playBgm(path("b.ogg"), false);
  EXPECT_FALSE(first.expired());
  mix();  // the first is mixed once more, then swept
  freeSwept();
  EXPECT_TRUE(first.expired());
  ASSERT_EQ(rootChildren(), 1u);
  EXPECT_EQ(root()->getChildren()[0], manager->getBgm().get());
  mix(9);
  // The second BGM has been in 1 + 9 blocks: 10 * 384 = 3840 frames, or 80 ms.
  EXPECT_EQ(manager->getBgmCurrentTime(), 80);
}

TEST_F(FacadeTest, StoredBgmVolumeAppliesOnlyWhenAskedFor) {
  sound::SoundClock::setManualNs(0);
  auto* manager = SoundManager::getInstance();
  manager->setBgmVolume(80);
  EXPECT_EQ(manager->getBgmCurrentTime(), 0);
  manager->fadeInBgm(100);  // no BGM: nothing
  manager->playBgm(path("a.ogg"), true);
  mix();
  // The stored 80 was not applied by playBgm; the source starts at full volume.
  EXPECT_EQ(manager->getBgm()->getVolume(), 1.0f);
  // With a BGM present, the same setter changes its volume too.
  manager->setBgmVolume(40);
  mix();
  EXPECT_FLOAT_EQ(manager->getBgm()->getVolume(), sound::SoundNode::volumeFromInt(40));
  manager->setBgmVolume(127);
  // Silenced directly so that the fade in has something to change; a length of 0 reaches full
  // volume within one block.
  manager->getBgm()->setVolume(0.0f);
  mix();
  manager->fadeInBgm(0);
  mix();
  EXPECT_EQ(manager->getBgm()->getVolume(), 1.0f);
  manager->fadeOutBgm(0);
  mix();
  EXPECT_EQ(manager->getBgm()->getVolume(), 0.0f);
  // Fading out lowers the volume but leaves the source playing.
  EXPECT_TRUE(manager->getBgm()->isPlay());
}

TEST_F(FacadeTest, StopBgmDropsItAfterTheStopRuns) {
  auto* manager = SoundManager::getInstance();
  manager->playBgm(path("a.ogg"), true);
  mix(3);
  std::weak_ptr<sound::SoundSource> bgm = manager->getBgm();
  manager->stopBgm();
  // The manager forgets the BGM at once, while the source lives on until the queued stop has run
  // and the sweep is freed.
  EXPECT_EQ(manager->getBgm(), nullptr);
  EXPECT_EQ(manager->getBgmCurrentTime(), 0);
  mix();
  freeSwept();
  EXPECT_TRUE(bgm.expired());
  EXPECT_EQ(rootChildren(), 0u);
  manager->stopBgm();  // nothing to stop
  manager->setBgmLoopPosition(0, 10);
}

TEST_F(FacadeTest, BgmLoopPositionAndMissingFile) {
  auto* manager = SoundManager::getInstance();
  manager->playBgm(path("a.ogg"), true);
  // The end is checked per block: five blocks reach 1920, the sixth 2304. The position then
  // returns to exactly 1000, without carrying over the 304 frames of overshoot.
  manager->setBgmLoopPosition(1000, 2000);
  mix(6);  // 2304 >= 2000 after the sixth block
  EXPECT_EQ(manager->getBgm()->getPosition(), 1000);

  manager->playBgm(path("missing.ogg"), false);
  mix(2);
  EXPECT_TRUE(manager->getBgm()->isStop());  // an empty buffer ends at once
}

TEST_F(FacadeTest, SeTableRestartsReplacesAndIgnoresUnknownNames) {
  auto* manager = SoundManager::getInstance();
  manager->registSe("point", path("a.ogg"), 60);
  auto point = manager->getSe("point");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->getBuffer()->getSampleLength(), 48000);
  manager->playSe("point");
  mix(5);
  // 0.2232 is (60 / 127) squared.
  EXPECT_NEAR(point->getVolume(), 0.2232f, 1e-4);
  // Playing a name that still sounds restarts the same source, so one block later it stands at 384
  // rather than 6 * 384.
  manager->playSe("point");
  mix();
  EXPECT_EQ(point->getPosition(), 384);
  size_t before = sound::SoundCommandManager::getInstance()->getCommandCount();
  manager->playSe("nothing");
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), before);

  std::weak_ptr<sound::SoundSource> old = point;
  // The test's own reference has to go, or the old source could not expire.
  point.reset();
  manager->registSe("point", path("b.ogg"), 80);
  mix();
  freeSwept();
  EXPECT_TRUE(old.expired());
  EXPECT_NE(manager->getSe("point"), nullptr);
}

TEST_F(FacadeTest, EffectVoicesTakeTurns) {
  auto effect = SoundEffect::create(path("click.wav"), 3);
  ASSERT_EQ(effect->getVoices().size(), 3u);
  const auto& voices = effect->getVoices();
  // Four blocks are 1536 frames, well short of the click's 4800, so no voice ends by itself and
  // the positions show the play order alone.
  for (int i = 0; i < 4; ++i) {
    effect->play();
    mix();
  }
  // The fourth play restarted voice 0; voices 1 and 2 kept going.
  EXPECT_EQ(voices[0]->getPosition(), 384);
  // Voice 1 started with the second play and was mixed in blocks two to four; voice 2 joined one
  // block later.
  EXPECT_EQ(voices[1]->getPosition(), 3 * 384);
  EXPECT_EQ(voices[2]->getPosition(), 2 * 384);
  EXPECT_EQ(left(0), 700 * 3);
  // A source is still mixed in the block that runs its stop, so the zero volume is what makes that
  // block silent.
  effect->setVolume(0);
  effect->stopAll();
  mix();
  EXPECT_EQ(left(0), 0);
  EXPECT_TRUE(voices[0]->isStop() && voices[1]->isStop() && voices[2]->isStop());
}

TEST_F(FacadeTest, EffectFormatComesFromAPathSubstring) {
  // The name doesn't end in .ogg but contains it, and that is enough to pick the decoder.
  writeFile(path("tone.ogg.bin"), readFile(path("a.ogg")));
  auto ogg = SoundEffect::create(path("tone.ogg.bin"), 3);
  ASSERT_NE(ogg->getBuffer(), nullptr);
  EXPECT_EQ(ogg->getBuffer()->getSampleLength(), 48000);

  auto none = SoundEffect::create(path("a.mp3"), 3);
  EXPECT_EQ(none->getBuffer(), nullptr);
  EXPECT_TRUE(none->getVoices().empty());
  // An effect without a buffer has no voices, and playing it queues no command.
  none->play();
  EXPECT_EQ(sound::SoundCommandManager::getInstance()->getCommandCount(), 0u);

  auto bytes = readFile(path("click.wav"));
  auto fromBytes = SoundEffect::create(bytes.data(), static_cast<int>(bytes.size()), E_SOUND_FORMAT_WAVE, 2);
  EXPECT_EQ(fromBytes->getBuffer()->getSampleLength(), 4800);
  // The bytes are a valid WAV, so the unknown format value alone leaves the buffer null.
  auto unknown = SoundEffect::create(bytes.data(), static_cast<int>(bytes.size()), static_cast<E_SOUND_FORMAT>(7), 2);
  EXPECT_EQ(unknown->getBuffer(), nullptr);
}
