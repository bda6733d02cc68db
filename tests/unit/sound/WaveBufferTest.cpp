// WaveBufferTest.cpp: WAVE parsing against real files and crafted damaged
// headers, and the buffer operations every buffer kind shares.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "SoundTestSupport.h"
#include "base/Log.h"

using namespace sound_test;
using sound::WaveBuffer;

namespace {
// Takes the image by value, so parsing works on a private copy. The tests expect the number of
// data bytes kept, or -1 when the image is rejected.
int initialize(std::vector<unsigned char> image, WaveBuffer* buffer) {
  return buffer->initialize(image.data(), static_cast<int>(image.size()));
}

void putU32At(std::vector<unsigned char>& v, size_t at, uint32_t x) {
  // Little-endian, as RIFF stores its sizes: 0xFFFFFFF0 becomes F0 FF FF FF.
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

// 12 bytes of RIFF header, 8 + 16 of "fmt " chunk and the 4-byte "data" tag come before it; the
// samples start at 44.
constexpr size_t kDataSizeAt = 40;  // in makeWavImage's layout
}  // namespace

TEST(WaveBuffer, RealFilesMatchAnIndependentParser) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/sounds/alsa")) {
    if (entry.path().extension() != ".wav") continue;
    std::vector<int16_t> expected;
    int channels = 0, rate = 0;
    ASSERT_TRUE(loadWavWithSdl(entry.path().string(), &expected, &channels, &rate)) << entry.path();
    auto image = readFile(entry.path().string());
    auto buffer = WaveBuffer::create(image.data(), static_cast<int>(image.size()));
    EXPECT_EQ(buffer->getInfo()->channels, channels);
    EXPECT_EQ(buffer->getInfo()->rate, rate);
    EXPECT_EQ(buffer->getInfo()->bits, 16);
    // Must be fatal: the memcmp below reads expected.size() * 2 bytes from both sides, so the
    // lengths have to agree first.
    ASSERT_EQ(static_cast<size_t>(buffer->getSampleLength() * channels), expected.size()) << entry.path();
    EXPECT_EQ(std::memcmp(buffer->getSamples(), expected.data(), expected.size() * 2), 0) << entry.path();
    ++checked;
  }
  // Without a single file compared, the test reports a skip instead of an empty pass.
  if (checked == 0) GTEST_SKIP() << "alsa-utils sounds not installed";
}

TEST(WaveBuffer, DamagedOrUnsupportedHeadersGiveTheEmptyBuffer) {
  engine::setLogQuiet(true);
  const std::vector<unsigned char> fourFrames(16, 1);
  auto good = makeWavImage(2, 48000, 16, fourFrames);
  struct Case {
    const char* name;
    std::vector<unsigned char> image;
  };
  // The good image is 60 bytes long. Cutting it at 36 ends it right after "fmt ", 42 leaves two of
  // the four size bytes, and 26 stops six bytes into the "fmt " body. The last case ends one byte
  // after its "data" tag, too early for a size field.
  std::vector<Case> cases = {
      {"no data chunk", std::vector<unsigned char>(good.begin(), good.begin() + 36)},
      {"data size cut off", std::vector<unsigned char>(good.begin(), good.begin() + 42)},
      {"fmt cut short", std::vector<unsigned char>(good.begin(), good.begin() + 26)},
      {"no fmt chunk", [&] {
         auto v = good;
         // Offset 12 holds the "fmt " tag. Renaming it leaves an unknown chunk of the same size
         // ahead of "data".
         std::memcpy(v.data() + 12, "junk", 4);
         return v;
       }()},
      {"zero channels", makeWavImage(0, 48000, 16, fourFrames)},
      {"8-bit", makeWavImage(2, 48000, 8, fourFrames)},
      {"4-bit", makeWavImage(1, 48000, 4, fourFrames)},
      {"32-bit", makeWavImage(2, 48000, 32, fourFrames)},
      {"float format tag", [&] {
         auto v = good;
         // Byte 20 is the low byte of the format tag, where 1 means PCM and 3 means IEEE float.
         v[20] = 3;
         return v;
       }()},
      {"empty image", {}},
      {"tag in the last bytes", {'R', 'I', 'd', 'a', 't', 'a', 0}},
  };
  for (auto& c : cases) {
    WaveBuffer buffer;
    EXPECT_EQ(initialize(c.image, &buffer), -1) << c.name;
    EXPECT_EQ(buffer.getSampleLength(), 0) << c.name;
    EXPECT_EQ(buffer.getSamples(), nullptr) << c.name;
    // Room for the 4 stereo frames requested below, although a rejected buffer must write none.
    int16_t out[8] = {};
    EXPECT_EQ(buffer.writeBuffer(out, 4, 0, {48000, 16, 2}, 1.0f), 0) << c.name;
  }
  engine::setLogQuiet(false);
}

TEST(WaveBuffer, ClaimedDataSizeIsCutToTheBytesPresentAndToWholeFrames) {
  struct Case {
    uint32_t claimed;
    size_t present;
    int channels;
    int expectedBytes;
    int expectedFrames;
  };
  // The smaller of claimed and present bytes wins, then partial frames are left out of the length.
  // 14 bytes of 4-byte frames give 3 frames with 2 bytes over, and 15 bytes of mono give 7. The
  // claims 0xFFFFFFF0 and 0x80000000 would turn negative in a signed 32-bit int.
  for (Case c : {Case{0xFFFFFFF0u, 16, 2, 16, 4}, Case{1000, 16, 2, 16, 4}, Case{14, 16, 2, 14, 3},
                 Case{16, 15, 1, 15, 7}, Case{0x80000000u, 6, 3, 6, 1}}) {
    auto image = makeWavImage(c.channels, 48000, 16, std::vector<unsigned char>(c.present, 2));
    putU32At(image, kDataSizeAt, c.claimed);
    WaveBuffer buffer;
    EXPECT_EQ(initialize(image, &buffer), c.expectedBytes) << c.claimed;
    EXPECT_EQ(buffer.getSampleLength(), c.expectedFrames) << c.claimed;
    // The output is stereo whatever the source has, with one spare frame. The call asks for 100
    // frames, so writeBuffer has to stop at the end of the source by itself.
    std::vector<int16_t> out(static_cast<size_t>(2 * c.expectedFrames + 2), 0);
    EXPECT_EQ(buffer.writeBuffer(out.data(), 100, 0, {48000, 16, 2}, 1.0f), c.expectedFrames);
    // With every data byte set to 2, each 16-bit sample is 0x0202.
    EXPECT_EQ(out[0], 0x0202);
  }
}

TEST(WaveBuffer, LaterFmtOverridesAnEarlierOne) {
  auto bogus = makeWavImage(2, 8000, 8, {});
  auto real = makeWavImage(1, 22050, std::vector<int16_t>{1, 2, 3, 4});
  // RIFF header, an 8-bit "fmt " chunk, then the real 16-bit "fmt " and "data".
  std::vector<unsigned char> image(bogus.begin(), bogus.begin() + 36);
  // Skipping 12 bytes drops the second RIFF header, so the chunks follow each other directly. The
  // parser must not give up at the 8-bit format, because the later one decides.
  image.insert(image.end(), real.begin() + 12, real.end());
  WaveBuffer buffer;
  // Four mono 16-bit samples take 8 bytes.
  EXPECT_EQ(initialize(image, &buffer), 8);
  EXPECT_EQ(buffer.getInfo()->rate, 22050);
  EXPECT_EQ(buffer.getInfo()->channels, 1);
  EXPECT_EQ(buffer.getSampleLength(), 4);
  EXPECT_EQ(buffer.getSamples()[3], 4);
}

TEST(SoundBuffer, WriteNearTheEndAndInsertSilence) {
  auto buffer = makeConstant(100, 48000);
  std::vector<int16_t> out(768, 0);
  // Frame 48000 is one past the last, so nothing is written and out keeps its zeros.
  EXPECT_EQ(buffer->writeBuffer(out.data(), 384, 48000, {48000, 16, 2}, 1.0f), 0);
  EXPECT_EQ(out[0], 0);
  // Only frames 47990 to 47999 remain. They fill out[0] to out[19], and out[20] shows that the
  // rest is left alone.
  EXPECT_EQ(buffer->writeBuffer(out.data(), 384, 47990, {48000, 16, 2}, 1.0f), 10);
  EXPECT_EQ(out[19], 100);
  EXPECT_EQ(out[20], 0);

  // Inserting at frame 0 moves the old audio back by 48000 frames. The checks below read both
  // sides of the seam and the very last sample.
  buffer->insertBuffer(0, 48000);
  EXPECT_EQ(buffer->getSampleLength(), 96000);
  EXPECT_EQ(buffer->getSamples()[2 * 47999 + 1], 0);
  EXPECT_EQ(buffer->getSamples()[2 * 48000], 100);
  EXPECT_EQ(buffer->getSamples()[2 * 95999 + 1], 100);
  // Half the frames are silent, which halves the mean square and so divides the RMS by the square
  // root of 2: about 70.7 of 32767, or 0.0022.
  EXPECT_NEAR(buffer->calcRms(), 100.0 / 32767.0 / std::sqrt(2.0), 1e-4);
}

TEST(SoundBuffer, SizeConversions) {
  auto buffer = makeConstant(1, 10, 2);
  EXPECT_EQ(buffer->sample2size(10), 40);
  // A stereo 16-bit frame is 4 bytes, and the division rounds down, so the 41st byte doesn't
  // count.
  EXPECT_EQ(buffer->size2sample(41), 10);
  WaveBuffer empty;
  // With no format there is no frame size to divide by, and the answer is 0.
  EXPECT_EQ(empty.size2sample(40), 0);
  empty.insertBuffer(0, 100);  // no format: nothing to insert into
  EXPECT_EQ(empty.getSampleLength(), 0);
  EXPECT_EQ(empty.calcRms(), 0.0);
}
