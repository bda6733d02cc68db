// KeysoundBankTest.cpp: a folder of keysounds as charts name them: other extensions,
// other case, '\' paths, names that climb out, files that are missing or not sound, the
// memory limit, and buffers made elsewhere converted to the mixer's format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "base/Log.h"
#include "sound/KeysoundBank.h"
#include "support/TestPaths.h"

using namespace sound_test;
using sound::KeysoundBank;

namespace {

// Builds banks from small generated sounds and checks which names resolve, what is reported as
// missing and how much memory is counted. Files hold one constant sample value each, so a sample
// read back tells which file a name led to. Sounds in a bank are 48 kHz stereo, 16 bits a sample,
// which makes every frame 4 bytes in the expected sizes.
std::vector<unsigned char> wav(int16_t value, int frames, int channels = 2, int rate = 48000) {
  return makeWavImage(channels, rate, std::vector<int16_t>(static_cast<size_t>(frames * channels), value));
}

// Matches the whole entry: the name as the chart wrote it, then a colon and the reason.
bool hasMissing(const KeysoundBank& bank, const std::string& line) {
  for (const auto& missing : bank.getMissing()) {
    if (missing == line) return true;
  }
  return false;
}

}  // namespace

class KeysoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quiet setting is global, so TearDown switches it back for later tests.
    engine::setLogQuiet(true);
    outer_ = testing_support::makeTempDir("keysound-bank");
    // The chart folder sits one level down so that "../" leads to a place the test owns.
    dir_ = outer_ + "/chart";
    std::filesystem::create_directories(dir_ + "/sub");
  }
  void TearDown() override { engine::setLogQuiet(false); }
  void put(const std::string& name, const std::vector<unsigned char>& bytes) const {
    ASSERT_TRUE(writeFile(dir_ + "/" + name, bytes));
  }

  std::string outer_;
  std::string dir_;
};

TEST_F(KeysoundBankTest, FindsNamesAsChartsWriteThemAndRefusesTheRest) {
  put("kick.wav", wav(1000, 100));
  put("snare.wav", wav(2000, 100));
  put("Hat.WAV", wav(3000, 100));
  put("sub/tom.wav", wav(4000, 100));
  // 441 frames at 44.1 kHz last 10 ms, which is 480 frames after conversion to 48 kHz.
  put("low.wav", wav(5000, 441, 1, 44100));
  // 400 equal bytes carry no RIFF header, so the file is found but can't be decoded.
  put("noise.wav", std::vector<unsigned char>(400, 0x5a));
  // This file exists and is valid sound, so its refusal below comes from where it lies.
  ASSERT_TRUE(writeFile(outer_ + "/secret.wav", wav(6000, 100)));
  // lame is optional. Without it there is no bass.mp3, and "bass.wav" becomes one more missing
  // name.
  const bool haveLame = haveTool("lame");
  if (haveLame) {
    ASSERT_TRUE(writeToneWav(dir_ + "/bass-src.wav", 44100, 2, 0.5, 110));
    ASSERT_TRUE(runCommand("lame --quiet '" + dir_ + "/bass-src.wav' '" + dir_ + "/bass.mp3'"));
  }
  const std::vector<std::string> names = {
      "kick.wav",           // 0 as written
      "snare.ogg",          // 1 another extension than the file's
      "hat.wav",            // 2 another case
      "sub\\tom.wav",       // 3 a Windows path
      "",                   // 4 an index the chart does not use
      "low.wav",            // 5 44.1 kHz mono, converted
      "../secret.wav",      // 6 climbs out
      dir_ + "/kick.wav",   // 7 absolute
      "missing.wav",        // 8
      "noise.wav",          // 9 not sound
      "kick.wav",           // 10 named twice
      "bass.wav",           // 11 an MP3 behind a .wav name
  };
  auto bank = KeysoundBank::load(dir_, names);
  // Every name keeps its slot, even when empty or failed, so chart indices need no translation.
  ASSERT_EQ(bank->getSoundCount(), static_cast<int>(names.size()));
  const int16_t firstSample[] = {1000, 2000, 3000, 4000};
  for (int i = 0; i < 4; ++i) {
    const sound::SoundBuffer* sound = bank->getSound(i);
    ASSERT_NE(sound, nullptr) << names[static_cast<size_t>(i)];
    EXPECT_EQ(sound->getSampleLength(), 100);
    // Index 1 is the right channel of the first frame.
    EXPECT_EQ(sound->getSamples()[1], firstSample[i]);
  }
  EXPECT_EQ(bank->getSound(4), nullptr);
  ASSERT_NE(bank->getSound(5), nullptr);
  EXPECT_EQ(bank->getSound(5)->getSampleLength(), 480);
  EXPECT_EQ(bank->getSound(5)->getInfo()->channels, 2);
  EXPECT_EQ(bank->getSound(5)->getInfo()->rate, 48000);
  for (int i : {6, 7, 8, 9}) EXPECT_EQ(bank->getSound(i), nullptr) << names[static_cast<size_t>(i)];
  // A repeated name shares the buffer already loaded.
  EXPECT_EQ(bank->getSound(10), bank->getSound(0));
  // Indices outside the list give null rather than failing.
  EXPECT_EQ(bank->getSound(-1), nullptr);
  EXPECT_EQ(bank->getSound(99), nullptr);

  EXPECT_TRUE(hasMissing(*bank, "../secret.wav: outside the folder"));
  EXPECT_TRUE(hasMissing(*bank, dir_ + "/kick.wav: outside the folder"));
  EXPECT_TRUE(hasMissing(*bank, "missing.wav: not found"));
  EXPECT_TRUE(hasMissing(*bank, "noise.wav: does not decode"));
  // Four sounds of 100 frames and one of 480 make 880 frames, 3520 bytes.
  size_t expectedBytes = (4 * 100 + 480) * 4;
  if (haveLame) {
    ASSERT_NE(bank->getSound(11), nullptr);
    // Half a second is 24000 frames at 48 kHz; the 25 ms of tolerance allows for the padding MP3
    // encoding adds.
    EXPECT_NEAR(bank->getSound(11)->getSampleLength(), 24000, 1200);
    expectedBytes += static_cast<size_t>(bank->getSound(11)->getSampleLength()) * 4;
  }
  // Names 6 to 9 are reported, plus 11 when lame is absent. The empty name is not counted as
  // missing.
  EXPECT_EQ(bank->getMissing().size(), haveLame ? 4u : 5u);
  // This counts filled slots, not distinct buffers: 0 to 3, 5 and 10 make six, so kick counts
  // twice here but once in the bytes.
  EXPECT_EQ(bank->getLoadedCount(), haveLame ? 7 : 6);
  EXPECT_EQ(bank->getMemoryBytes(), expectedBytes);  // kick once, though named twice
}

TEST_F(KeysoundBankTest, MemoryLimitLeavesTheRestOut) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) put(name, wav(100, 48000));
  const size_t oneSecond = 48000 * 4;
  // Room for two sounds of 192000 bytes and 10 bytes more; the third would need 576000 in all, so
  // it is left out whole.
  auto bank = KeysoundBank::load(dir_, {"a.wav", "b.wav", "c.wav"}, 2 * oneSecond + 10);
  EXPECT_EQ(bank->getLoadedCount(), 2);
  EXPECT_EQ(bank->getMemoryBytes(), 2 * oneSecond);
  ASSERT_EQ(bank->getMissing().size(), 1u);
  EXPECT_NE(bank->getMissing()[0].find(": over the memory limit"), std::string::npos);
}

TEST_F(KeysoundBankTest, BuffersMadeElsewhereAreConvertedOnce) {
  auto stereo = makeConstant(7, 480);
  auto mono = makeConstant(9, 441, 1, 44100);
  auto bank = KeysoundBank::create({stereo, mono, nullptr, mono});
  // A buffer already in the mixer's format is kept as the same object, not copied.
  EXPECT_EQ(bank->getSound(0), stereo.get());
  ASSERT_NE(bank->getSound(1), nullptr);
  EXPECT_EQ(bank->getSound(1)->getInfo()->channels, 2);
  EXPECT_EQ(bank->getSound(1)->getSampleLength(), 480);
  // Both uses of the mono buffer share one converted result.
  EXPECT_EQ(bank->getSound(3), bank->getSound(1));
  EXPECT_EQ(bank->getSound(2), nullptr);
  // The stereo buffer and the converted one take 1920 bytes each; the mono original and the null
  // entry add nothing.
  EXPECT_EQ(bank->getMemoryBytes(), 2u * 480 * 4);
}
