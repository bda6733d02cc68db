// PreviewPlayerTest.cpp: Common::playIndex plays a music's preview once per new id.
#include <memory>

#include "data/CatalogueReader.h"
#include "platform/Utils.h"
#include "scenes/Common.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundNodePool.h"
#include "unit/data/DataTestEnv.h"

namespace {

// Drives Common::playIndex against a virtual sound device and watches the current bgm source in
// SoundManager. SetUp starts sound, loads a four-entry catalogue and writes two preview files;
// TearDown takes the sound singletons down before the data environment. The tests compare source
// pointers: the same pointer means the call started nothing, a different one means a new source.
class PreviewPlayerTest : public DataTestEnv {
 protected:
  void SetUp() override {
    DataTestEnv::SetUp();
    sound_info_t format{48000, 16, 2};
    ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
    ASSERT_TRUE(CatalogueReader::read(R"({"musics": [{"id": 1, "hash_index": "p1"}, {"id": 2, "hash_index": "p2"},
        {"id": 3}, {"id": 4, "hash_index": "../../outside"}]})"));
    const std::vector<uint8_t> notOgg = {'n', 'o', 't', ' ', 'o', 'g', 'g'};  // plays as silence
    ASSERT_TRUE(Utils::writeAssetFile("music/p1.ogg", &notOgg));
    ASSERT_TRUE(Utils::writeAssetFile("music/p2.ogg", &notOgg));
    // The last id is kept outside the fixture, so asking for 0, which the catalogue lacks, makes
    // the first real id of a test count as new.
    Common::playIndex(0);
  }
  void TearDown() override {
    SoundManager::releaseInstance();
    sound::Sound::getInstance()->finalize();
    sound::SoundNodePool::releaseInstance();
    sound::Sound::releaseInstance();
    sound::SoundCommandManager::releaseInstance();
    DataTestEnv::TearDown();
  }
  static std::shared_ptr<sound::SoundSource> bgm() { return SoundManager::getInstance()->getBgm(); }
};

TEST_F(PreviewPlayerTest, SameIdPlaysOnceUntilReset) {
  Common::playIndex(1);
  // Holding the shared_ptr keeps this source alive, so a later source cannot reuse its address and
  // pass for the same one.
  const auto first = bgm();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(SoundManager::getInstance()->getBgmVolume(), 80);

  Common::playIndex(1);
  EXPECT_EQ(bgm(), first);
  Common::playIndex(0);  // no music 0: nothing plays, but the next call counts as new
  EXPECT_EQ(bgm(), first);
  Common::playIndex(1);
  const auto second = bgm();
  EXPECT_NE(second, first);

  Common::playIndex(2);
  EXPECT_NE(bgm(), second);
}

TEST_F(PreviewPlayerTest, MusicsWithoutAUsablePreviewPlayNothing) {
  for (int id : {3, 99, 4}) {  // no preview, unknown, a name leading out of the asset directory
    Common::playIndex(id);
    EXPECT_EQ(bgm(), nullptr) << id;
  }
}

}  // namespace
