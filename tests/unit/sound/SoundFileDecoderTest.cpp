// SoundFileDecoderTest.cpp: outside sound files into the mixer's format: the format told
// by content, WAVE encodings, WAVE, Ogg Vorbis and MP3 (made by lame from our own tones)
// at other rates, and damaged files refused without a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "SoundTestSupport.h"
#include "base/Log.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/Resampler.h"
#include "sound/SoundFileDecoder.h"
#include "support/TestPaths.h"
#include "support/ToneFit.h"

using namespace sound_test;
using sound::SoundFileDecoder;
using testing_support::putTag;
using testing_support::putU16;
using testing_support::putU32;

namespace {

std::shared_ptr<sound::SoundBuffer> decode(const std::vector<unsigned char>& bytes, const std::string& name = "t") {
  return SoundFileDecoder::decode(bytes.data(), bytes.size(), name);
}

std::vector<int16_t> samplesOf(const sound::SoundBuffer& buffer) {
  const int16_t* s = buffer.getSamples();
  const size_t n = static_cast<size_t>(buffer.getSampleLength()) * static_cast<size_t>(buffer.getInfo()->channels);
  return s ? std::vector<int16_t>(s, s + n) : std::vector<int16_t>{};
}

// THD+N of one channel of a stereo buffer at hz over its middle (see ToneFit.h).
double toneResidualDb(const sound::SoundBuffer& buffer, int channel, double hz) {
  const int rate = buffer.getInfo()->rate;
  return testing_support::toneResidualDb(buffer.getSamples(), 2, channel, rate / 10,
                                         buffer.getSampleLength() - rate / 10, rate, hz);
}

// writeToneWav's tones: channel 0 at hz, channel 1 (if any) at twice hz.
void expectTones(const sound::SoundBuffer& buffer, int sourceChannels, double hz, double worstDb,
                 const std::string& what) {
  EXPECT_LT(toneResidualDb(buffer, 0, hz), worstDb) << what;
  EXPECT_LT(toneResidualDb(buffer, 1, sourceChannels == 2 ? 2 * hz : hz), worstDb) << what;
}

void expectMixFormat(const sound::SoundBuffer& buffer, const std::string& what) {
  EXPECT_EQ(buffer.getInfo()->rate, 48000) << what;
  EXPECT_EQ(buffer.getInfo()->channels, 2) << what;
  EXPECT_EQ(buffer.getInfo()->bits, 16) << what;
}

int64_t mixFrames(int64_t frames, int rate) { return sound::Resampler::outputFrames(frames, rate, 48000); }

// A WAVE image with a WAVE_FORMAT_EXTENSIBLE "fmt " chunk whose sub-format is subTag.
std::vector<unsigned char> makeExtensibleWav(int channels, int rate, int bits, uint16_t subTag,
                                             const std::vector<unsigned char>& data) {
  std::vector<unsigned char> v;
  putTag(v, "RIFF");
  putU32(v, static_cast<uint32_t>(60 + data.size()));
  putTag(v, "WAVE");
  putTag(v, "fmt ");
  putU32(v, 40);
  putU16(v, 0xFFFE);
  putU16(v, static_cast<uint32_t>(channels));
  putU32(v, static_cast<uint32_t>(rate));
  putU32(v, static_cast<uint32_t>(rate * channels * bits / 8));
  putU16(v, static_cast<uint32_t>(channels * bits / 8));
  putU16(v, static_cast<uint32_t>(bits));
  putU16(v, 22);
  putU16(v, static_cast<uint32_t>(bits));
  putU32(v, 3);  // front left and right
  putU16(v, subTag);
  const unsigned char guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  v.insert(v.end(), guidRest, guidRest + 14);
  putTag(v, "data");
  putU32(v, static_cast<uint32_t>(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  return v;
}

std::vector<unsigned char> floatBytes(const std::vector<float>& values) {
  std::vector<unsigned char> v(values.size() * 4);
  std::memcpy(v.data(), values.data(), v.size());
  return v;
}

}  // namespace

class SoundFileDecoderTest : public ::testing::Test {
 protected:
  // Tones at several rates as WAVE, and the same encoded by lame and oggenc (separate
  // processes: this program links Tremor, never libvorbis).
  static void SetUpTestSuite() {
    dir_ = testing_support::makeTempDir("sound-files");
    haveLame_ = haveTool("lame");
    haveOggenc_ = haveTool("oggenc");
  }
  void SetUp() override { engine::setLogQuiet(true); }
  void TearDown() override { engine::setLogQuiet(false); }

  static std::string tone(int rate, int channels, double seconds, double hz) {
    const std::string path = dir_ + "/tone" + std::to_string(rate) + "x" + std::to_string(channels) + "-" +
                             std::to_string(seconds) + "s-" + std::to_string(hz) + "Hz.wav";
    EXPECT_TRUE(writeToneWav(path, rate, channels, seconds, hz));
    return path;
  }
  // A tone encoded by lame; "" when lame is missing. 64 kb/s and up leaves room in
  // the first frame for the LAME header that records the encoder's delay and padding.
  static std::string mp3(const std::string& wav, const std::string& options = "-b 128") {
    const std::string path = wav + ".mp3";
    if (!haveLame_ || !runCommand("lame --quiet " + options + " '" + wav + "' '" + path + "'")) return "";
    return path;
  }

  static inline std::string dir_;
  static inline bool haveLame_ = false;
  static inline bool haveOggenc_ = false;
};

TEST_F(SoundFileDecoderTest, FormatComesFromTheBytesNotTheName) {
  auto wave = makeWavImage(2, 48000, std::vector<int16_t>(96, 1000));
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    sound::SOUND_FILE_FORMAT expected;
  };
  const std::vector<Case> cases = {
      {"Ogg page", {'O', 'g', 'g', 'S', 0, 2}, sound::SOUND_FILE_OGG},
      {"RIFF WAVE", wave, sound::SOUND_FILE_WAVE},
      {"RIFF of another kind", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, sound::SOUND_FILE_UNKNOWN},
      {"ID3v2 tag", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0}, sound::SOUND_FILE_MP3},
      {"MPEG-1 layer 3 frame, 128 kb/s, 44.1 kHz", {0xFF, 0xFB, 0x90, 0x64}, sound::SOUND_FILE_MP3},
      {"MPEG-2 layer 3 frame, 22.05 kHz", {0xFF, 0xF3, 0x40, 0xC4}, sound::SOUND_FILE_MP3},
      {"sync with the reserved version", {0xFF, 0xEB, 0x90, 0x64}, sound::SOUND_FILE_UNKNOWN},
      {"sync with the reserved layer", {0xFF, 0xF9, 0x90, 0x64}, sound::SOUND_FILE_UNKNOWN},
      {"sync with a bad bit rate", {0xFF, 0xFB, 0xF0, 0x64}, sound::SOUND_FILE_UNKNOWN},
      {"sync with the reserved sample rate", {0xFF, 0xFB, 0x9C, 0x64}, sound::SOUND_FILE_UNKNOWN},
      {"text", {'h', 'e', 'l', 'l', 'o'}, sound::SOUND_FILE_UNKNOWN},
      {"three bytes", {'O', 'g', 'g'}, sound::SOUND_FILE_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoundFileDecoder::detectFormat(c.bytes.data(), c.bytes.size()), c.expected) << c.what;
  }
  // A WAVE named as Ogg still decodes as the WAVE it is.
  auto buffer = decode(wave, "keysound.ogg");
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getSampleLength(), 48);
}

TEST_F(SoundFileDecoderTest, WaveEncodingsBecomeTheSame16BitSamples) {
  // Each encoding holds full scale down, half scale down, zero, half scale up, and the
  // largest value up, as one stereo frame and a bit: the 16-bit values they must give.
  const std::vector<int16_t> expected = {-32768, -16384, 0, 16384, 32767, 32767};
  auto bytes24 = std::vector<unsigned char>{0x00, 0x00, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x40, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F};
  std::vector<unsigned char> bytes32;
  for (int32_t v : {INT32_MIN, -(1 << 30), 0, 1 << 30, INT32_MAX, INT32_MAX}) putU32(bytes32, static_cast<uint32_t>(v));
  auto floats = floatBytes({-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 3.0f});  // beyond full scale clips
  std::vector<unsigned char> doubles;
  for (double d : {-1.0, -0.5, 0.0, 0.5, 1.0, 1.0}) {
    uint64_t word;
    std::memcpy(&word, &d, 8);
    putU32(doubles, static_cast<uint32_t>(word));
    putU32(doubles, static_cast<uint32_t>(word >> 32));
  }
  auto withTag = [](std::vector<unsigned char> image, uint16_t tag) {
    image[20] = static_cast<unsigned char>(tag);
    return image;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> image;
    std::vector<int16_t> expected;
  };
  const std::vector<Case> cases = {
      {"8-bit unsigned", makeWavImage(2, 48000, 8, {0x00, 0x40, 0x80, 0xC0, 0xFF, 0xFF}),
       {-32768, -16384, 0, 16384, 32512, 32512}},
      {"24-bit", makeWavImage(2, 48000, 24, bytes24), expected},
      {"32-bit integer", makeWavImage(2, 48000, 32, bytes32), expected},
      {"32-bit float", withTag(makeWavImage(2, 48000, 32, floats), 3), expected},
      {"64-bit float", withTag(makeWavImage(2, 48000, 64, doubles), 3), expected},
      {"extensible 24-bit PCM", makeExtensibleWav(2, 48000, 24, 1, bytes24), expected},
      {"extensible float", makeExtensibleWav(2, 48000, 32, 3, floats), expected},
  };
  for (const Case& c : cases) {
    auto buffer = decode(c.image);
    ASSERT_NE(buffer, nullptr) << c.what;
    EXPECT_EQ(samplesOf(*buffer), c.expected) << c.what;
  }
}

TEST_F(SoundFileDecoderTest, WaveChunksAreWalkedNotScanned) {
  // A LIST chunk whose text says "data", of odd size (so a pad byte follows), before the
  // real "fmt " and "data": a byte scan would take the text for the data header.
  auto plain = makeWavImage(1, 48000, std::vector<int16_t>{100, -100, 200});
  std::vector<unsigned char> image(plain.begin(), plain.begin() + 12);
  putTag(image, "LIST");
  putU32(image, 9);
  for (char c : std::string("data\x10\0\0\0x", 9)) image.push_back(static_cast<unsigned char>(c));
  image.push_back(0);  // pad
  image.insert(image.end(), plain.begin() + 12, plain.end());
  auto buffer = decode(image);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(samplesOf(*buffer), (std::vector<int16_t>{100, 100, -100, -100, 200, 200}));
}

TEST_F(SoundFileDecoderTest, WaveAtAnyRateKeepsItsLengthAndPitch) {
  struct Case {
    int rate;
    int channels;
  };
  for (Case c : {Case{44100, 2}, Case{44100, 1}, Case{22050, 2}, Case{22050, 1}, Case{96000, 2}, Case{96000, 1},
                 Case{48000, 1}, Case{11025, 1}}) {
    const std::string what = std::to_string(c.rate) + " Hz x" + std::to_string(c.channels);
    const int frames = static_cast<int>(1.5 * c.rate);  // writeToneWav's length
    auto buffer = decode(readFile(tone(c.rate, c.channels, 1.5, 1000)));
    ASSERT_NE(buffer, nullptr) << what;
    expectMixFormat(*buffer, what);
    EXPECT_NEAR(buffer->getSampleLength(), frames * 48000.0 / c.rate, 1.0) << what;
    // 2 kHz on the right is still far inside the band of an 11025 Hz file.
    expectTones(*buffer, c.channels, 1000, -70, what);
  }
}

TEST_F(SoundFileDecoderTest, WaveAt48kStereoIsTheFileItself) {
  auto image = readFile(tone(48000, 2, 0.5, 440));
  auto buffer = decode(image);
  auto reference = sound::WaveBuffer::create(image.data(), static_cast<int>(image.size()));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(samplesOf(*buffer), samplesOf(*reference));
}

TEST_F(SoundFileDecoderTest, OggAt48kIsWhatTheGamesOwnDecoderGives) {
  if (!haveOggenc_) GTEST_SKIP() << "oggenc not available";
  for (int channels : {2, 1}) {
    const std::string wav = tone(48000, channels, 1.0, 440);
    ASSERT_TRUE(encodeOgg(wav, wav + ".ogg"));
    auto ogg = readFile(wav + ".ogg");
    auto buffer = decode(ogg);
    auto reference = sound::OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
    ASSERT_NE(buffer, nullptr);
    expectMixFormat(*buffer, "Ogg");
    ASSERT_EQ(buffer->getSampleLength(), reference->getSampleLength());
    std::vector<int16_t> expected;
    for (int16_t s : samplesOf(*reference)) expected.insert(expected.end(), 3 - channels, s);  // mono in both
    EXPECT_EQ(samplesOf(*buffer), expected) << channels;
  }
}

TEST_F(SoundFileDecoderTest, OggAtOtherRatesKeepsLengthAndPitch) {
  if (!haveOggenc_) GTEST_SKIP() << "oggenc not available";
  const std::string wav = tone(44100, 2, 1.5, 1000);
  ASSERT_TRUE(encodeOgg(wav, wav + ".ogg"));
  auto buffer = decode(readFile(wav + ".ogg"), "tone.ogg");
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getSampleLength(), 72000);
  // Vorbis leaves its own noise beside a pure tone; a tone at the wrong speed leaves ~0 dB.
  expectTones(*buffer, 2, 1000, -25, "Ogg 44.1 kHz");

  // The freedesktop theme's sounds, recorded at 8 to 96 kHz, mono and stereo.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/sounds/freedesktop/stereo")) {
    if (entry.path().extension() != ".oga" || entry.is_symlink()) continue;
    auto ogg = readFile(entry.path().string());
    auto reference = sound::OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
    auto file = decode(ogg, entry.path().filename().string());
    ASSERT_NE(file, nullptr) << entry.path();
    expectMixFormat(*file, entry.path());
    EXPECT_EQ(file->getSampleLength(), mixFrames(reference->getSampleLength(), reference->getInfo()->rate))
        << entry.path();
    // The same loudness: nothing lost or doubled on the way (these sounds keep to the band).
    EXPECT_NEAR(file->calcRms(), reference->calcRms(), 0.03 * reference->calcRms()) << entry.path();
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "sound-theme-freedesktop not installed";
}

TEST_F(SoundFileDecoderTest, Mp3FromLameKeepsLengthAndPitch) {
  if (!haveLame_) GTEST_SKIP() << "lame not available";
  struct Case {
    int rate;
    int channels;
    const char* options;
  };
  for (Case c : {Case{44100, 2, "-b 128"}, Case{44100, 1, "-V 4"}, Case{48000, 1, "-b 96"}, Case{48000, 2, "-b 192"},
                 Case{22050, 1, "-b 64"}, Case{32000, 2, "-b 128"}}) {
    const std::string what = std::to_string(c.rate) + " Hz x" + std::to_string(c.channels) + " " + c.options;
    const std::string path = mp3(tone(c.rate, c.channels, 2.0, 1000), c.options);
    ASSERT_FALSE(path.empty()) << what;
    auto buffer = decode(readFile(path), "music.mp3");
    ASSERT_NE(buffer, nullptr) << what;
    expectMixFormat(*buffer, what);
    EXPECT_NEAR(buffer->getSampleLength(), 96000, 1) << what;  // the encoder's delay and padding left out
    expectTones(*buffer, c.channels, 1000, -35, what);
  }
}

TEST_F(SoundFileDecoderTest, CutFilesGiveWhatIsPresent) {
  // Keysounds in the wild often claim more data than they hold; playing what is there
  // is what players expect.
  auto wave = makeWavImage(2, 48000, std::vector<int16_t>(200, 7));
  wave.resize(wave.size() - 41);  // 89.75 of 100 frames left
  auto buffer = decode(wave);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->getSampleLength(), 89);

  if (!haveLame_) GTEST_SKIP() << "lame not available";
  auto music = readFile(mp3(tone(44100, 2, 2.0, 1000)));
  music.resize(music.size() / 2);
  buffer = decode(music);
  ASSERT_NE(buffer, nullptr);
  EXPECT_NEAR(buffer->getSampleLength(), 48000, 2400);
}

TEST_F(SoundFileDecoderTest, DamagedOrForeignFilesAreRefused) {
  std::vector<unsigned char> noise(20000);
  uint32_t seed = 7;
  for (auto& b : noise) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(seed >> 24);
  }
  auto after = [&](std::vector<unsigned char> head) {
    head.insert(head.end(), noise.begin(), noise.end());
    return head;
  };
  auto wave = makeWavImage(2, 44100, std::vector<int16_t>(400, 5));
  auto withTag = [&](uint16_t tag) {
    auto v = wave;
    v[20] = static_cast<unsigned char>(tag);
    return v;
  };
  const auto mpegWave = withTag(0x55);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"noise", noise},
      {"Ogg magic, then noise", after({'O', 'g', 'g', 'S'})},
      {"ID3 tag, then noise", after({'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10})},
      {"MPEG frame header, then noise", after({0xFF, 0xFB, 0x90, 0x64})},
      {"WAVE cut inside fmt", std::vector<unsigned char>(wave.begin(), wave.begin() + 30)},
      {"WAVE cut before data", std::vector<unsigned char>(wave.begin(), wave.begin() + 36)},
      {"WAVE with empty data", makeWavImage(2, 44100, std::vector<int16_t>{})},
      {"WAVE in ADPCM", withTag(2)},
      {"WAVE of 12-bit samples", makeWavImage(1, 44100, 12, std::vector<unsigned char>(60, 1))},
      {"WAVE of six channels", makeWavImage(6, 44100, std::vector<int16_t>(60, 1))},
      {"WAVE at 500 Hz", makeWavImage(1, 500, std::vector<int16_t>(60, 1))},
      {"WAVE longer than half an hour", makeWavImage(1, 1000, 8, std::vector<unsigned char>(1800 * 1000 + 1, 128))},
      {"WAVE wrapping MP3 noise", after(std::vector<unsigned char>(mpegWave.begin(), mpegWave.begin() + 44))},
  };
  if (haveLame_) {
    auto music = readFile(mp3(tone(44100, 2, 1.0, 1000)));
    music.resize(300);
    cases.push_back({"MP3 cut inside its first frames", music});
  }
  if (haveOggenc_) {
    const std::string wav = tone(44100, 1, 1.0, 500);
    ASSERT_TRUE(encodeOgg(wav, wav + ".ogg"));
    auto ogg = readFile(wav + ".ogg");
    cases.push_back({"Ogg cut inside its headers", std::vector<unsigned char>(ogg.begin(), ogg.begin() + 200)});
  }
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.what), nullptr) << c.what;
}
