// MusicGameDataTest.cpp: packages made on the spot, opened as a play opens them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PlayCoreSupport.h"
#include "scenes/game/MusicGameData.h"

using playcore_test::bytesOf;
using playcore_test::ChartText;
using playcore_test::encipher;
using playcore_test::makeZip;

namespace {

// Builds ZIP packages, enciphers them, stores them in the test's directory and checks what
// MusicGameData makes of them: a shifted chart and music, a reason for refusal, or only some
// difficulties. goodPackage() chains chart(), ogg(), package() and store(), and the tests change
// one link to get a package that is broken in one way. The last two tests call the cipher, key
// filter and volume helpers directly, with no package.
constexpr const char* kKey = "k3yOfTheMusic";

class MusicGameDataTest : public playcore_test::PlayCoreTest {
 protected:
  // Encoded once and shared by the tests, since each encoding runs an outside program. A failed
  // encoding stays empty, so tests that need the music assert that it is not.
  static const std::vector<uint8_t>& ogg() {
    static const std::vector<uint8_t> bytes = playcore_test::makeOgg(0.5);
    return bytes;
  }
  std::string chart() const { return ChartText().note(1, 0, 3).note(2, 250, 4).bar(0).str(); }
  // The counter gives each package its own path, so the packages of one case table do not
  // overwrite each other before they are loaded.
  std::string store(const std::vector<uint8_t>& bytes) {
    const std::string path = _dir + "/package" + std::to_string(_stored++) + ".zip";
    EXPECT_TRUE(playcore_test::writeFile(path, bytes));
    return path;
  }
  std::string package(const std::map<std::string, std::vector<uint8_t>>& entries, const std::string& key = kKey) {
    return store(encipher(key, makeZip(entries)));
  }
  std::string goodPackage() { return package({{"seq.xml", bytesOf(chart())}, {"bgm.ogg", ogg()}}); }

  int _stored = 0;
};

TEST_F(MusicGameDataTest, AGoodPackageGivesTheShiftedChartAndTheMusicBehindASecondOfSilence) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  // The catalogue's key may come with spaces and a line break: they are not part of it.
  auto data = MusicGameData::create(goodPackage(), std::string(" ") + kKey + "\r\n");
  ASSERT_EQ(data->getError(), "");
  ASSERT_TRUE(data->bgmSource);
  ASSERT_TRUE(data->sequenceData);
  EXPECT_EQ(data->getPlayRefusal(1), "");
  auto& first = (**data->sequenceData->getEventList(1)).front();
  EXPECT_EQ(SequenceData::valueOf(first, SEQ_VALUE_TIME), 1000);  // a note at 0 lands when the music begins
  const auto& buffer = *data->bgmSource->getBuffer();
  EXPECT_EQ(buffer.getInfo()->rate, 48000);
  // One second of silence (48000 frames) and the half-second tone (0.5 * 48000 = 24000) make
  // 72000.
  EXPECT_EQ(buffer.getSampleLength(), 48000 + 24000);
  EXPECT_FALSE(data->bgmSource->isPlay());
  // An object that already holds a package can load another one.
  EXPECT_EQ(data->load(goodPackage(), kKey), 0);
}

TEST_F(MusicGameDataTest, UnusablePackagesAreRefusedWithAReason) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  const auto zip = makeZip({{"seq.xml", bytesOf(chart())}, {"bgm.ogg", ogg()}});
  auto truncated = encipher(kKey, zip);
  // Cut after enciphering, so the first blocks still decipher with the right key, but the ZIP
  // directory at the end of the archive is gone.
  truncated.resize(truncated.size() / 2);
  std::vector<uint8_t> noise(ogg().size());
  // Repeatable bytes that are no Ogg stream: the product is shifted, then cut to its low byte, so
  // i = 1 gives 7919 >> 3 = 989, stored as 221.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919u >> 3);
  const struct {
    const char* what;
    std::string file;
    std::string key;
    const char* reason;
  } cases[] = {
      {"no file", _dir + "/absent.zip", kKey, "missing or empty"},
      {"empty file", store({}), kKey, "missing or empty"},
      {"wrong key", store(encipher("another key", zip)), kKey, "damaged or its key is wrong"},
      {"key empty once filtered", goodPackage(), " \t\r\n\x7f", "no usable key"},
      {"truncated", store(truncated), kKey, "damaged"},
      {"no chart", package({{"bgm.ogg", ogg()}}), kKey, "no readable chart"},
      {"no music", package({{"seq.xml", bytesOf(chart())}}), kKey, "no readable music"},
      {"music that does not decode", package({{"seq.xml", bytesOf(chart())}, {"bgm.ogg", noise}}), kKey,
       "does not decode"},
      {"chart that is not XML", package({{"seq.xml", bytesOf("<seqdata><track>")}, {"bgm.ogg", ogg()}}), kKey,
       "unusable"},
  };
  // The reason is a fragment searched for in the message, not the whole text. A refused load must
  // leave neither source nor chart behind, and getPlayRefusal must repeat the load's own error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MusicGameData data;
    EXPECT_EQ(data.load(c.file, c.key), -1);
    EXPECT_NE(data.getError().find(c.reason), std::string::npos) << data.getError();
    EXPECT_FALSE(data.bgmSource);
    EXPECT_FALSE(data.sequenceData);
    EXPECT_EQ(data.getPlayRefusal(1), data.getError());
  }
}

// The package opens (no load error, so it stays stored); only the missing difficulty is refused.
TEST_F(MusicGameDataTest, AChartPlaysTheDifficultiesItHasAndRefusesTheOthers) {
  ASSERT_FALSE(ogg().empty()) << "oggenc is needed";
  // A track without notes and a track left out count alike: both refuse that difficulty and leave
  // the other one playable.
  const struct {
    const char* what;
    std::string chart;
    bool normal, hard;
  } cases[] = {
      {"no notes on hard", ChartText().note(1, 0, 3).bar(0).str(), true, false},
      {"no hard track", ChartText().note(1, 0, 3).bar(0).dropTrack(2).str(), true, false},
      {"no normal track", ChartText().note(2, 0, 3).bar(0).dropTrack(1).str(), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = MusicGameData::create(package({{"seq.xml", bytesOf(c.chart)}, {"bgm.ogg", ogg()}}), kKey);
    ASSERT_EQ(data->getError(), "");
    EXPECT_TRUE(data->bgmSource);
    EXPECT_EQ(data->getPlayRefusal(DIFFICULTY_NORMAL), c.normal ? "" : MusicGameData::NO_CHART_FOR_DIFFICULTY);
    EXPECT_EQ(data->getPlayRefusal(DIFFICULTY_HARD), c.hard ? "" : MusicGameData::NO_CHART_FOR_DIFFICULTY);
  }
}

TEST_F(MusicGameDataTest, DecipheringKeepsTheSizeAndReversesTheCipher) {
  // The size is a multiple of Blowfish's 8-byte block (125000 blocks), so no tail stays
  // unenciphered. The pattern repeats every 251 bytes, which does not line up with the blocks.
  std::vector<uint8_t> plain(1000000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i % 251);
  const auto sealed = encipher(kKey, plain);
  ASSERT_NE(sealed, plain);
  EXPECT_EQ(MusicGameData::decodeBlowfish(kKey, sealed.data(), sealed.size()), plain);
  // An empty key gives no bytes at all, not the input unchanged.
  EXPECT_TRUE(MusicGameData::decodeBlowfish("", sealed.data(), sealed.size()).empty());
  // The spaces, the line break, the control byte and the three bytes of a non-ASCII character are
  // dropped; the tilde, the last printable ASCII character, stays.
  EXPECT_EQ(MusicGameData::filterKey(" a b\nc\x01\xe3\x81\x82~"), "abc~");
}

TEST_F(MusicGameDataTest, TheMusicVolumeFollowsTheSettingsOnlyWithAutoVolume) {
  EXPECT_LT(MusicGameData::bgmVolumeFor(0, 3), 0.0f);  // the source keeps its default
  // Each step of the setting is worth a twentieth: 10 gives 0.5 and 4 gives 0.2.
  EXPECT_FLOAT_EQ(MusicGameData::bgmVolumeFor(1, 10), 0.5f);
  EXPECT_FLOAT_EQ(MusicGameData::bgmVolumeFor(1, 4), 0.2f);
}

}  // namespace
