// JudgeSeManagerTest.cpp: which judge sound plays, from the chosen sets, one per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "PlayCoreSupport.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "scenes/game/BarePlayField.h"
#include "scenes/game/Judge.h"
#include "scenes/game/JudgeSeManager.h"
#include "sound/Sound.h"
#include "sound/SoundDeviceVirtual.h"

using engine::TouchPhase;
using playcore_test::ChartText;

namespace {

// The number is free as long as it differs from 0, 1 and 42, the other set ids these tests pass.
constexpr int kOther = 7;  // part id of the "other" set

class JudgeSeManagerTest : public playcore_test::PlayCoreTest {
 protected:
  void SetUp() override {
    PlayCoreTest::SetUp();
    namespace fs = std::filesystem;
    // Both themes get the same bell for each grade, so the tests tell sounds apart by whose voice
    // is playing, never by what is heard.
    for (const char* theme : {"standard", "other"}) {
      fs::create_directories(_dir + "/parts/se/" + theme);
      for (const char* grade : {"perfect", "great", "good"}) {
        // copy_file throws when the source is absent or the target already exists, so each test
        // needs a fresh _dir.
        fs::copy_file("/usr/share/sounds/freedesktop/stereo/bell.oga",
                      _dir + "/parts/se/" + theme + "/" + grade + ".ogg");
      }
    }
    // Sound paths are relative, such as parts/se/other/good.ogg, and resolve against _dir through
    // this search path.
    engine::FileUtils::getInstance()->addSearchPath(_dir + "/", true);
  }
  JudgeSeManager* make(int normal, int chain, int volume = 10) {
    JudgeSeManager::choice_t choice;
    choice.volume = volume;
    choice.normalSetId = normal;
    choice.chainSetId = chain;
    // Only 7 and 1 name a theme; 42 gets no name, which makes it the unknown set.
    choice.themeOf = [](int id) { return std::string(id == kOther ? "other" : id == 1 ? "standard" : ""); };
    auto* manager = JudgeSeManager::create(choice);
    _scene->addChild(manager);
    return manager;
  }
  // Looks at every voice of the grade, since any of them may carry the sound. at() throws if the
  // map has no entry for the grade, so don't ask an empty map.
  static bool sounding(const std::map<JUDGE, std::shared_ptr<SoundEffect>>& sounds, JUDGE grade) {
    for (const auto& voice : sounds.at(grade)->getVoices()) {
      if (voice->isPlay()) return true;
    }
    return false;
  }
  static void mix() { sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1); }

  // A tap great on lane 3 and a chain perfect on lane 0 become audible in the same frame.
  void playGreatAndChainInOneFrame(JudgeSeManager* se) {
    auto chart = SequenceData::create(
        ChartText().note(1, 1000, 3).note(1, 1000, 0, SequenceData::LOOSE_NOTE_FLAG).str().c_str());
    BarePlayField field;
    ASSERT_TRUE(field.build(nullptr, nullptr, chart, 1));
    int64_t now = 0;
    Judge::context_t context;
    context.noteNum = 2;
    // Captured by reference, so each assignment to now also moves the clock the judge reads for
    // touches.
    context.currentTime = [&now]() { return now; };
    context.judgeSe = se;
    Judge* judge = Judge::create(context);
    _scene->addChild(judge);
    touch(TouchPhase::Began, {onLane(1, 0)});  // resting on the chain lane from the start
    now = 900;
    judge->judge(now, &field, chart->getEventList(1));  // the chain note is judged, silent until its time
    mix();
    // The tap is 50 ms late, which makes it a great, and the chain note's time of 1000 has passed,
    // so both sounds fall due in this one judge call.
    now = 1050;
    touch(TouchPhase::Began, {onLane(2, 3)});
    judge->judge(now, &field, chart->getEventList(1));
    mix();
  }
};

TEST_F(JudgeSeManagerTest, ASetSwitchedOffStaysSilentWhileTheOtherSounds) {
  JudgeSeManager* se = make(0, kOther);
  se->play(JUDGE_PERFECT, JudgeSeManager::JUDGE_SE_NOTE_NORMAL);
  se->play(JUDGE_GOOD, JudgeSeManager::JUDGE_SE_NOTE_CHAIN);
  se->play(JUDGE_MISS, JudgeSeManager::JUDGE_SE_NOTE_CHAIN);  // misses have no sound
  mix();
  // The switched-off set still has an entry for the grade; it just has no voice playing.
  EXPECT_FALSE(sounding(se->getNormalSounds(), JUDGE_PERFECT));
  EXPECT_TRUE(sounding(se->getChainSounds(), JUDGE_GOOD));
  // The perfect was asked of the normal kind and must not leak into the chain set.
  EXPECT_FALSE(sounding(se->getChainSounds(), JUDGE_PERFECT));
}

TEST_F(JudgeSeManagerTest, OneSetForBothKindsSoundsOncePerFrameForTheBestVerdict) {
  JudgeSeManager* se = make(1, 1);
  EXPECT_TRUE(se->isSameSet());
  // With equal ids both kinds share the normal sounds, so the chain map holds nothing to look up.
  EXPECT_TRUE(se->getChainSounds().empty());
  playGreatAndChainInOneFrame(se);
  EXPECT_TRUE(sounding(se->getNormalSounds(), JUDGE_GREAT));
  EXPECT_FALSE(sounding(se->getNormalSounds(), JUDGE_PERFECT));  // the chain perfect waits its turn
}

TEST_F(JudgeSeManagerTest, TwoSetsSoundTogetherInOneFrame) {
  JudgeSeManager* se = make(1, kOther);
  playGreatAndChainInOneFrame(se);
  EXPECT_TRUE(sounding(se->getNormalSounds(), JUDGE_GREAT));
  EXPECT_TRUE(sounding(se->getChainSounds(), JUDGE_PERFECT));
}

TEST_F(JudgeSeManagerTest, AnUnknownSetFallsBackToStandardAndTheVolumeIsTenfold) {
  JudgeSeManager* se = make(42, 1, 8);
  mix();
  for (const auto& [grade, effect] : se->getNormalSounds()) {
    ASSERT_TRUE(effect->getBuffer()) << grade;
    // A length above zero shows that the fallback found a real file and decoded it.
    EXPECT_GT(effect->getBuffer()->getSampleLength(), 0);
    // The chosen volume of 8 becomes 80 on the scale volumeFromInt takes.
    EXPECT_FLOAT_EQ(effect->getVoices().front()->getVolume(), sound::SoundNode::volumeFromInt(80));
  }
  EXPECT_EQ(JudgeSeManager::soundPath("standard", JUDGE_GREAT), "parts/se/standard/great.ogg");
}

}  // namespace
