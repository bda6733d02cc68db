// ResamplerTest.cpp: what the conversion to the mixer's rate must keep: the time of
// every sound (no delay), a band-limited result when the rate goes down, and seams
// between the segments converted on several threads that a single pass cannot tell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "SoundTestSupport.h"
#include "sound/Resampler.h"

using namespace sound_test;
using sound::Resampler;

namespace {

int loudestFrame(const sound::SoundBuffer& buffer, int channel) {
  int best = 0;
  for (int f = 0; f < buffer.getSampleLength(); ++f) {
    if (std::abs(buffer.getSamples()[2 * f + channel]) > std::abs(buffer.getSamples()[2 * best + channel])) best = f;
  }
  return best;
}

// Over the middle: a tone that starts and stops at full level has edges of every frequency.
double middleRms(const sound::SoundBuffer& buffer, int channel) {
  const int edge = buffer.getSampleLength() / 10;
  double sum = 0;
  for (int f = edge; f < buffer.getSampleLength() - edge; ++f) sum += std::pow(buffer.getSamples()[2 * f + channel], 2);
  return std::sqrt(sum / (buffer.getSampleLength() - 2 * edge));
}

}  // namespace

TEST(Resampler, ClicksStayAtTheirTime) {
  // A click at 0.5 s on the left and at 0.75 s on the right of a mono-free stereo file.
  for (int rate : {44100, 22050, 96000, 8000, 37800}) {
    std::vector<int16_t> s(static_cast<size_t>(rate) * 2, 0);
    s[2 * (rate / 2)] = 20000;
    s[2 * (rate * 3 / 4) + 1] = 20000;
    auto out = Resampler::toStereo(*makePcm(s, 2, rate), 48000);
    ASSERT_NE(out, nullptr) << rate;
    EXPECT_EQ(out->getSampleLength(), 48000) << rate;
    EXPECT_NEAR(loudestFrame(*out, 0), 24000, 1) << rate;
    EXPECT_NEAR(loudestFrame(*out, 1), 36000, 1) << rate;
  }
}

TEST(Resampler, ToneAboveTheNewBandIsRemovedNotFolded) {
  // 30 kHz at 96 kHz cannot exist at 48 kHz; a converter without its low-pass filter
  // folds it down to an audible 18 kHz at full level.
  std::vector<int16_t> s;
  for (int f = 0; f < 96000; ++f) {
    const auto v = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 30000.0 * f / 96000));
    s.insert(s.end(), {v, v});
  }
  auto out = Resampler::toStereo(*makePcm(s, 2, 96000), 48000);
  ASSERT_NE(out, nullptr);
  EXPECT_LT(20 * std::log10(std::max(middleRms(*out, 0), 1e-3) / (16000 / std::sqrt(2.0))), -80.0);
}

TEST(Resampler, SegmentsOnThreadsMatchOnePass) {
  // 25 s of a stereo sweep with a beating level, at a rate whose clock meets 48 kHz
  // only every 147 frames: a seam placed a frame off or run in too briefly shows.
  constexpr int kRate = 44100;
  std::vector<int16_t> s;
  for (int f = 0; f < 25 * kRate; ++f) {
    const double t = static_cast<double>(f) / kRate;
    const double phase = 2 * M_PI * (100 * t + 150 * t * t);
    const double level = 9000 * (1.0 + 0.5 * std::sin(2 * M_PI * 0.7 * t));
    s.push_back(static_cast<int16_t>(level * std::sin(phase)));
    s.push_back(static_cast<int16_t>(level * std::sin(1.3 * phase)));
  }
  auto in = makePcm(s, 2, kRate);
  auto single = Resampler::toStereo(*in, 48000, sound::RESAMPLE_MEDIUM, 1);
  auto split = Resampler::toStereo(*in, 48000, sound::RESAMPLE_MEDIUM, 4);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(single->getSampleLength(), 25 * 48000);
  ASSERT_EQ(split->getSampleLength(), single->getSampleLength());
  int worst = 0;
  for (int i = 0; i < 2 * single->getSampleLength(); ++i) {
    worst = std::max(worst, std::abs(single->getSamples()[i] - split->getSamples()[i]));
  }
  EXPECT_LE(worst, 1);
}

TEST(Resampler, RefusesWhatItCannotConvert) {
  struct Case {
    const char* what;
    std::shared_ptr<sound::WaveBuffer> in;
  };
  for (const Case& c : {Case{"empty", makePcm({}, 2, 44100)}, Case{"three channels", makeConstant(1, 100, 3, 44100)},
                        Case{"rate below the range", makeConstant(1, 100, 2, 999)},
                        Case{"rate above the range", makeConstant(1, 100, 2, 768001)}}) {
    EXPECT_EQ(Resampler::toStereo(*c.in, 48000), nullptr) << c.what;
  }
}
