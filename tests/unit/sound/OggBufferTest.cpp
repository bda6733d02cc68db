// OggBufferTest.cpp: Ogg Vorbis decoding against oggdec on real files, the
// stream buffer's decode-ahead, a long music decoded in segments, and damaged
// streams (absurd lengths, chained sections of another format, corruption).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "SoundTestSupport.h"
#include "base/Log.h"
#include "sound/OggVorbisBuffer.h"
#include "sound/OggVorbisStreamBuffer.h"
#include "support/TestPaths.h"

using namespace sound_test;
using sound::OggVorbisBuffer;
using sound::OggVorbisStreamBuffer;

namespace {

// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, initial 0.
uint32_t oggCrc(const unsigned char* data, size_t size) {
  // Each byte enters at the top of the register and is shifted out bit by bit, highest bit first.
  // For the single byte 0x01 the bit reaches the top after seven shifts, and the eighth turns the
  // register into 0x04c11db7.
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Rewrites the granule position of the last page and fixes its checksum.
void setLastGranule(std::vector<unsigned char>& ogg, int64_t granule) {
  // The search goes backwards from the end, so the first capture pattern it meets is that of the
  // last page. The image must hold at least four bytes, or the subtraction wraps.
  size_t at = ogg.size() - 4;
  while (at > 0 && std::memcmp(ogg.data() + at, "OggS", 4) != 0) --at;
  // The granule position is eight bytes at offset 6, lowest byte first: 10000 is 0x2710 and is
  // stored as 10 27 followed by six zero bytes.
  for (int i = 0; i < 8; ++i) ogg[at + 6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
  // The checksum at offset 22 is defined over the page with this field set to zero, so it has to
  // be cleared before the sum is taken. Without a matching checksum a decoder would drop the page
  // and never see the new granule.
  std::memset(ogg.data() + at + 22, 0, 4);
  uint32_t crc = oggCrc(ogg.data() + at, ogg.size() - at);
  for (int i = 0; i < 4; ++i) ogg[at + 22 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

std::vector<int16_t> samplesOf(const sound::SoundBuffer& buffer) {
  const int16_t* s = buffer.getSamples();
  // The length counts frames, so it is multiplied by the channels to get samples. A refused buffer
  // has no samples and gives an empty vector.
  size_t n = static_cast<size_t>(buffer.getSampleLength()) * static_cast<size_t>(buffer.getInfo()->channels);
  return s ? std::vector<int16_t>(s, s + n) : std::vector<int16_t>{};
}

// A 32 s stereo sweep with a beating amplitude, so no stretch repeats another and a
// segment placed a few frames off could not match.
bool writeSweepWav(const std::string& path) {
  constexpr int kRate = 48000;
  std::vector<int16_t> s;
  for (int f = 0; f < 32 * kRate; ++f) {
    const double t = static_cast<double>(f) / kRate;
    // The frequency is the derivative of the phase, 200 + 40t Hz, and rises from 200 to 1480 Hz
    // over the 32 seconds; the right channel runs at one and a half times that.
    const double phase = 2 * M_PI * (200 * t + 20 * t * t);
    // The level swings between 4500 and 13500, well inside 16 bits.
    const double level = 9000 * (1.0 + 0.5 * std::sin(2 * M_PI * 0.7 * t));
    s.push_back(static_cast<int16_t>(level * std::sin(phase)));
    s.push_back(static_cast<int16_t>(level * std::sin(1.5 * phase)));
  }
  return writeFile(path, makeWavImage(2, kRate, s));
}

// The stream buffer decodes in one pass from the start: the reference for the full decode.
std::vector<int16_t> streamedSamples(const std::vector<unsigned char>& ogg) {
  auto stream = OggVorbisStreamBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
  std::vector<int16_t> out(768, 0);
  // The calls are made only to drive the decoder block by block through the whole length; what
  // they mix into out is not looked at.
  for (int frame = 0; frame < stream->getSampleLength(); frame += 384) {
    stream->writeBuffer(out.data(), 384, frame, {48000, 16, 2}, 1.0f);
  }
  return samplesOf(*stream);
}

}  // namespace

class OggBufferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without the tools the images stay empty, and SetUp skips each test instead of failing it.
    if (!haveTool("oggenc") || !haveTool("oggdec")) return;
    dir_ = testing_support::makeTempDir("sound-ogg");
    // The two mono files hold the same tone under different stream serial numbers. The sections of
    // a chained file need distinct serials, and with equal content both halves can be compared
    // with one decode.
    bool ok = writeToneWav(dir_ + "/mono.wav", 48000, 1, 4.0, 440) &&
              writeToneWav(dir_ + "/stereo.wav", 48000, 2, 2.0, 330) &&
              encodeOgg(dir_ + "/mono.wav", dir_ + "/mono.ogg", "-s 101") &&
              encodeOgg(dir_ + "/mono.wav", dir_ + "/mono2.ogg", "-s 202") &&
              encodeOgg(dir_ + "/stereo.wav", dir_ + "/stereo.ogg", "-s 303") &&
              writeSweepWav(dir_ + "/long.wav") && encodeOgg(dir_ + "/long.wav", dir_ + "/long.ogg", "-s 404");
    // The images are loaded only when every step worked, so a partial failure leaves them all
    // empty and the check in SetUp need not look at each one.
    if (ok) {
      long_ = readFile(dir_ + "/long.ogg");
      mono_ = readFile(dir_ + "/mono.ogg");
      mono2_ = readFile(dir_ + "/mono2.ogg");
      stereo_ = readFile(dir_ + "/stereo.ogg");
    }
  }
  void SetUp() override {
    if (mono_.empty() || stereo_.empty()) GTEST_SKIP() << "oggenc/oggdec not available";
    engine::setLogQuiet(true);
  }
  void TearDown() override { engine::setLogQuiet(false); }

  // What oggdec (a separate process) decodes from an image.
  static bool oggdec(const std::vector<unsigned char>& ogg, std::vector<int16_t>* samples, int* channels) {
    static int serial = 0;
    // A new number for each call keeps one decode from reading the output of an earlier one.
    std::string in = dir_ + "/in" + std::to_string(++serial) + ".ogg";
    std::string out = in + ".wav";
    int rate = 0;
    // The steps stop at the first failure, so a decode that failed is never followed by loading
    // its output.
    return writeFile(in, ogg) && runCommand("oggdec -Q -o '" + out + "' '" + in + "'") &&
           loadWavWithSdl(out, samples, channels, &rate);
  }

  static std::shared_ptr<OggVorbisBuffer> decode(const std::vector<unsigned char>& ogg) {
    return OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
  }

  static inline std::string dir_;
  static inline std::vector<unsigned char> mono_, mono2_, stereo_, long_;
};

TEST_F(OggBufferTest, RealFilesMatchOggdecWithinOneLsb) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/sounds/freedesktop/stereo")) {
    // Symbolic links are passed over, as they only give another name to a sound.
    if (entry.path().extension() != ".oga" || entry.is_symlink()) continue;
    auto ogg = readFile(entry.path().string());
    std::vector<int16_t> expected;
    int channels = 0;
    ASSERT_TRUE(oggdec(ogg, &expected, &channels)) << entry.path();
    auto buffer = decode(ogg);
    ASSERT_EQ(buffer->getInfo()->channels, channels) << entry.path();
    std::vector<int16_t> got = samplesOf(*buffer);
    // The sizes must agree before the loop below may index both vectors.
    ASSERT_EQ(got.size(), expected.size()) << entry.path();
    int worst = 0;
    // The samples are widened to int before the subtraction, so even opposite extremes do not
    // overflow. One step of difference is allowed for rounding in two separate decoders.
    for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
    EXPECT_LE(worst, 1) << entry.path();
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "sound-theme-freedesktop not installed";
}

TEST_F(OggBufferTest, ProgressReachesOne) {
  auto buffer = OggVorbisBuffer::create();
  // Starting below zero lets a first report of 0 pass. Equal reports in a row are accepted here,
  // falling ones are not.
  float last = -1.0f;
  int calls = 0;
  buffer->setProgressListener([&](float p) {
    EXPECT_GE(p, last);
    last = p;
    ++calls;
  });
  EXPECT_EQ(buffer->initialize(stereo_.data(), static_cast<int>(stereo_.size())), 0);
  EXPECT_GT(calls, 1);
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_EQ(buffer->getSampleLength(), 96000);
  EXPECT_EQ(buffer->getInfo()->rate, 48000);
}

TEST_F(OggBufferTest, StreamDecodesOnlyAheadOfTheReadPositionAndMatchesTheFullDecode) {
  auto full = decode(stereo_);
  auto stream = OggVorbisStreamBuffer::create(stereo_.data(), static_cast<int>(stereo_.size()));
  ASSERT_EQ(stream->getSampleLength(), full->getSampleLength());
  // Creating the stream reads the length but decodes no audio yet.
  EXPECT_EQ(stream->getDecodedBytes(), 0);
  std::vector<int16_t> out(768, 0);
  const sound_info_t format{48000, 16, 2};
  stream->writeBuffer(out.data(), 384, 0, format, 1.0f);
  // 384 stereo frames of 16 bits are 1536 bytes. The decoder may run past what was asked for, but
  // by less than 4096 bytes.
  EXPECT_GE(stream->getDecodedBytes(), 1536);
  EXPECT_LT(stream->getDecodedBytes(), 1536 + 4096);
  EXPECT_EQ(std::memcmp(out.data(), full->getSamples(), 1536), 0);
  stream->writeBuffer(out.data(), 384, 48000, format, 1.0f);  // a jump forward decodes up to it
  // Everything between the two positions is decoded and kept, 48384 x 4 = 193536 bytes, since the
  // samples skipped over may be asked for later.
  EXPECT_GE(stream->getDecodedBytes(), (48000 + 384) * 4);
  EXPECT_LT(stream->getDecodedBytes(), (48000 + 384) * 4 + 4096);
  // Reading again from frame 0 has to find the samples already decoded. The count ends at exactly
  // 96000 x 4, so nothing is decoded twice.
  for (int frame = 0; frame < stream->getSampleLength(); frame += 384) {
    stream->writeBuffer(out.data(), 384, frame, format, 1.0f);
  }
  EXPECT_EQ(stream->getDecodedBytes(), int64_t{96000} * 4);
  EXPECT_EQ(samplesOf(*stream), samplesOf(*full));
}

TEST_F(OggBufferTest, SilenceInsertedBeforePlaybackKeepsTheStreamInPlace) {
  auto full = decode(mono_);
  auto stream = OggVorbisStreamBuffer::create(mono_.data(), static_cast<int>(mono_.size()));
  full->insertBuffer(0, 48000);
  // The silence goes in before the first decode, so the stream has to place all later output
  // behind it. The full buffer was decoded before its insertion, and comparing the whole contents
  // shows any shift between the two.
  stream->insertBuffer(0, 48000);
  std::vector<int16_t> out(768, 0);
  for (int frame = 0; frame < stream->getSampleLength(); frame += 384) {
    stream->writeBuffer(out.data(), 384, frame, {48000, 16, 2}, 1.0f);
  }
  EXPECT_EQ(samplesOf(*stream), samplesOf(*full));
}

TEST_F(OggBufferTest, AbsurdLengthsAreRefused) {
  // The first two values have only zeros in their low 32 bits, so a length cut to 32 bits would
  // look like an empty file. The last fits an int, but at 48000 Hz it means over 23 minutes of
  // sound from a four-second file.
  for (int64_t granule : {int64_t{1} << 40, int64_t{1} << 33, int64_t{1} << 26}) {
    auto ogg = mono_;
    setLastGranule(ogg, granule);
    auto full = OggVorbisBuffer::create();
    EXPECT_NE(full->initialize(ogg.data(), static_cast<int>(ogg.size())), 0) << granule;
    // A refusal must leave the buffer empty, with neither a length nor samples that a reader could
    // follow.
    EXPECT_EQ(full->getSampleLength(), 0);
    EXPECT_EQ(full->getSamples(), nullptr);
    auto stream = std::make_shared<OggVorbisStreamBuffer>();
    EXPECT_NE(stream->initialize(ogg.data(), static_cast<int>(ogg.size())), 0) << granule;
    EXPECT_EQ(stream->getSampleLength(), 0);
  }
}

TEST_F(OggBufferTest, MoreDataThanTheHeaderPromisesStaysInsideTheBuffer) {
  auto ogg = stereo_;
  setLastGranule(ogg, 10000);  // the stream holds 96000 frames
  for (bool streamed : {false, true}) {
    std::vector<int16_t> samples;
    if (streamed) {
      auto stream = OggVorbisStreamBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
      std::vector<int16_t> out(768, 0);
      // The loop asks for frames up to 96000 although the buffer is at most 10000 long, so reads
      // beyond the end are exercised along with the surplus data.
      for (int frame = 0; frame < 96000; frame += 384) stream->writeBuffer(out.data(), 384, frame, {48000, 16, 2}, 1.0f);
      // The decoded count is bounded by the buffer's own length at four bytes a frame; going over
      // it would mean writing past the allocation.
      EXPECT_LE(stream->getDecodedBytes(), int64_t{stream->getSampleLength()} * 4);
      samples = samplesOf(*stream);
    } else {
      samples = samplesOf(*decode(ogg));
    }
    EXPECT_LE(samples.size(), 2u * 10000) << streamed;
  }
}

TEST_F(OggBufferTest, ChainedSectionsOfTheSameFormatDecodeWhole) {
  auto chained = mono_;
  chained.insert(chained.end(), mono2_.begin(), mono2_.end());
  auto single = samplesOf(*decode(mono_));
  auto both = samplesOf(*decode(chained));
  // The length has to cover both sections, not just the first.
  ASSERT_EQ(both.size(), 2 * single.size());
  EXPECT_TRUE(std::equal(single.begin(), single.end(), both.begin()));
  // The second half begins right after the first, with no gap or lost samples where the decoder
  // moves to the next section.
  EXPECT_TRUE(std::equal(single.begin(), single.end(), both.begin() + static_cast<long>(single.size())));
}

TEST_F(OggBufferTest, ChainedSectionWithMoreChannelsEndsTheDecode) {
  auto chained = mono_;
  chained.insert(chained.end(), stereo_.begin(), stereo_.end());
  // The length adds up the frames of both sections, 288000, although the second has another
  // channel count. The buffer is therefore larger than what gets decoded.
  ASSERT_EQ(decode(chained)->getSampleLength(), 192000 + 96000);
  auto single = samplesOf(*decode(mono_));
  auto full = decode(chained);
  // The first section sets the format of the whole buffer. Stereo data written as mono would take
  // twice the room and play at half speed.
  ASSERT_EQ(full->getInfo()->channels, 1);
  auto stream = OggVorbisStreamBuffer::create(chained.data(), static_cast<int>(chained.size()));
  std::vector<int16_t> out(768, 0);
  for (int frame = 0; frame < stream->getSampleLength(); frame += 384) {
    stream->writeBuffer(out.data(), 384, frame, {48000, 16, 2}, 1.0f);
  }
  // Both decoders must stop at the same place: the mono tone is complete and the 96000 frames
  // reserved behind it stay zero.
  for (auto* buffer : {static_cast<sound::SoundBuffer*>(full.get()), static_cast<sound::SoundBuffer*>(stream.get())}) {
    auto samples = samplesOf(*buffer);
    ASSERT_GE(samples.size(), single.size());
    EXPECT_TRUE(std::equal(single.begin(), single.end(), samples.begin()));
    EXPECT_TRUE(std::all_of(samples.begin() + static_cast<long>(single.size()), samples.end(),
                            [](int16_t s) { return s == 0; }));  // the stereo section is not ours to mix
  }
}

TEST_F(OggBufferTest, CorruptedOrForeignImagesEndCleanly) {
  auto corrupted = stereo_;
  // Every seventh byte in the middle third is changed, which leaves the headers at the front and
  // the last page readable.
  for (size_t i = corrupted.size() / 3; i < corrupted.size() * 2 / 3; i += 7) corrupted[i] ^= 0x5A;
  auto buffer = decode(corrupted);  // must return, whatever it salvages
  // How much survives depends on the decoder, so only an upper bound on the length is checked.
  EXPECT_LE(buffer->getSampleLength(), 96000 * 2);

  std::vector<unsigned char> text(5000, 'x');
  auto refused = OggVorbisBuffer::create();
  EXPECT_NE(refused->initialize(text.data(), static_cast<int>(text.size())), 0);
  EXPECT_EQ(refused->getSampleLength(), 0);
  // An object that has already refused one image must also refuse a null image of size zero.
  EXPECT_NE(refused->initialize(nullptr, 0), 0);
  // The cut falls at an arbitrary byte, most likely inside a page, and removes the last page with
  // its granule position.
  auto half = std::vector<unsigned char>(stereo_.begin(), stereo_.begin() + static_cast<long>(stereo_.size() / 2));
  auto truncated = decode(half);
  EXPECT_LE(truncated->getSampleLength(), 96000);
}

// A long music is decoded in segments on several threads: it must come out byte for
// byte as a decode from the start, and within one LSB of oggdec, with rising progress.
TEST_F(OggBufferTest, ALongMusicDecodesAsInOnePass) {
  auto buffer = OggVorbisBuffer::create();
  float last = -1.0f;
  buffer->setProgressListener([&](float p) {
    // Progress must strictly rise here: segments finishing out of order may neither repeat a value
    // nor take it back.
    EXPECT_GT(p, last);
    last = p;
  });
  ASSERT_EQ(buffer->initialize(long_.data(), static_cast<int>(long_.size())), 0);
  EXPECT_FLOAT_EQ(last, 1.0f);
  ASSERT_EQ(buffer->getSampleLength(), 32 * 48000);
  const std::vector<int16_t> got = samplesOf(*buffer);
  // The stream decodes front to back, so equality shows that every segment was placed on its exact
  // frame and that no seam differs by even one step.
  EXPECT_TRUE(got == streamedSamples(long_));
  std::vector<int16_t> expected;
  int channels = 0;
  ASSERT_TRUE(oggdec(long_, &expected, &channels));
  ASSERT_EQ(got.size(), expected.size());
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
  EXPECT_LE(worst, 1);
}

// Damage in the middle of a long music: the segments cannot all be checked, so the
// result is that of a decode from the start, whatever that salvages.
TEST_F(OggBufferTest, ALongMusicDamagedInTheMiddleDecodesAsInOnePass) {
  auto damaged = long_;
  // Within a stretch of 3000 bytes every fifth is changed, 600 in all, starting at five eighths of
  // the file so that the beginning and the end stay intact.
  for (size_t i = damaged.size() * 5 / 8; i < damaged.size() * 5 / 8 + 3000; i += 5) damaged[i] ^= 0x5A;
  auto buffer = decode(damaged);
  // The length does not shrink with the damage; it is still the full 32 seconds.
  ASSERT_EQ(buffer->getSampleLength(), 32 * 48000);
  EXPECT_TRUE(samplesOf(*buffer) == streamedSamples(damaged));
}
