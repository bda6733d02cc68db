// Resampler.cpp: segments cut on the rates' common period, each run through its own
// libsamplerate converter in chunks.
#include "sound/Resampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Log.h"

namespace sound {

namespace {

constexpr int64_t kChunkFrames = 4096;               // input frames per converter call
constexpr int64_t kMinParallelSeconds = 20;          // shorter sounds convert in one pass
constexpr int64_t kMinSegmentSeconds = 10;
constexpr unsigned kMaxThreads = 4;
constexpr int64_t kRunInFrames = 16384;              // input fed before a segment's first frame; longer
                                                     // than the sinc filter at any ratio we accept

struct segment_t {
  int64_t inBegin = 0;   // first input frame whose time this segment's output starts at
  int64_t outBegin = 0;
  int64_t outEnd = 0;
  bool ok = false;
};

struct conversion_t {
  const int16_t* in = nullptr;
  int64_t inFrames = 0;
  int channels = 0;       // of the input: 1 or 2
  double ratio = 1.0;     // outRate / inRate
  int64_t periodIn = 1;   // input frames of one common period of both clocks
  int64_t periodOut = 1;
  int converter = SRC_SINC_MEDIUM_QUALITY;
  int16_t* out = nullptr;  // stereo
};

// Writes converted frames of the converter's output stream, numbered from its start
// at runInOut, into the segment's part of out; frames before the segment are dropped.
void store(const conversion_t& c, const segment_t& s, const float* frames, int64_t count, int64_t firstOut,
           int64_t runInOut) {
  for (int64_t i = 0; i < count; ++i) {
    const int64_t at = s.outBegin + firstOut + i - runInOut;
    if (at < s.outBegin || at >= s.outEnd) continue;
    for (int k = 0; k < 2; ++k) {
      const float value = frames[i * c.channels + (c.channels == 2 ? k : 0)] * 32768.0f;
      c.out[at * 2 + k] = static_cast<int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
    }
  }
}

bool convertSegment(const conversion_t& c, segment_t& s) {
  const int64_t runIn = std::min(s.inBegin, (kRunInFrames + c.periodIn - 1) / c.periodIn * c.periodIn);
  const int64_t runInOut = runIn / c.periodIn * c.periodOut;  // exact: runIn is whole periods
  int error = 0;
  SRC_STATE* state = src_new(c.converter, c.channels, &error);
  if (!state) return false;
  std::vector<float> input(static_cast<size_t>(kChunkFrames * c.channels));
  const int64_t outChunk = static_cast<int64_t>(kChunkFrames * c.ratio) + 64;
  std::vector<float> output(static_cast<size_t>(outChunk * c.channels));
  int64_t next = s.inBegin - runIn;  // next input frame to feed
  int64_t produced = 0;              // output frames of this converter so far
  const int64_t wanted = runInOut + (s.outEnd - s.outBegin);
  bool ok = true;
  while (produced < wanted) {
    const int64_t n = std::min(kChunkFrames, c.inFrames - next);
    src_short_to_float_array(c.in + next * c.channels, input.data(), static_cast<int>(n * c.channels));
    SRC_DATA data{};
    data.end_of_input = next + n >= c.inFrames ? 1 : 0;
    data.src_ratio = c.ratio;
    int64_t used = 0;
    do {
      data.data_in = input.data() + used * c.channels;
      data.input_frames = static_cast<long>(n - used);
      data.data_out = output.data();
      data.output_frames = static_cast<long>(outChunk);
      if (src_process(state, &data) != 0) {
        ok = false;
        break;
      }
      store(c, s, output.data(), data.output_frames_gen, produced, runInOut);
      produced += data.output_frames_gen;
      used += data.input_frames_used;
      // At the end of the input the converter drains its filter until it gives nothing.
    } while (produced < wanted && (used < n || (data.end_of_input && data.output_frames_gen > 0)));
    next += n;
    if (!ok || data.end_of_input) break;
  }
  src_delete(state);
  return ok;
}

// Nothing may escape a worker thread: a failed allocation fails the segment.
void runSegment(const conversion_t& c, segment_t& s) {
  try {
    s.ok = convertSegment(c, s);
  } catch (...) {
    s.ok = false;
  }
}

int segmentCount(int64_t inFrames, int inRate, int threads) {
  if (threads > 0) return threads;
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  if (inFrames < kMinParallelSeconds * inRate) return 1;
  return static_cast<int>(std::min<int64_t>({cores, int64_t{kMaxThreads}, inFrames / (kMinSegmentSeconds * inRate)}));
}

// Segments start on whole common periods, so each one's output starts on an exact frame.
std::vector<segment_t> cutSegments(const conversion_t& c, int64_t outFrames, int count) {
  std::vector<segment_t> segments;
  const int64_t periods = c.inFrames / c.periodIn;
  for (int i = 0; i < count; ++i) {
    const int64_t begin = periods * i / count;
    if (!segments.empty() && begin * c.periodIn == segments.back().inBegin) continue;
    segment_t s;
    s.inBegin = begin * c.periodIn;
    s.outBegin = std::min(begin * c.periodOut, outFrames);
    if (!segments.empty()) segments.back().outEnd = s.outBegin;
    segments.push_back(s);
  }
  segments.back().outEnd = outFrames;
  return segments;
}

bool convertAll(const conversion_t& c, std::vector<segment_t>& segments) {
  std::vector<std::thread> workers;
  workers.reserve(segments.size());  // nothing may throw once a worker runs
  size_t started = 1;
  try {
    for (; started < segments.size(); ++started) {
      workers.emplace_back(runSegment, std::cref(c), std::ref(segments[started]));
    }
  } catch (const std::system_error&) {
    // No more threads: the segments left are converted on this one.
  }
  runSegment(c, segments[0]);
  for (size_t i = started; i < segments.size(); ++i) runSegment(c, segments[i]);
  for (std::thread& worker : workers) worker.join();
  return std::all_of(segments.begin(), segments.end(), [](const segment_t& s) { return s.ok; });
}

}  // namespace

int64_t Resampler::outputFrames(int64_t inFrames, int inRate, int outRate) {
  if (inFrames <= 0 || inRate <= 0 || outRate <= 0) return 0;
  return (inFrames * outRate + inRate / 2) / inRate;
}

std::shared_ptr<PcmBuffer> Resampler::toStereo(const SoundBuffer& in, int outRate, RESAMPLE_QUALITY quality,
                                               int threads) {
  const sound_info_t& info = *in.getInfo();
  const int64_t inFrames = in.getSampleLength();
  if (!in.getSamples() || inFrames <= 0 || info.channels < 1 || info.channels > 2 || info.rate < MIN_RATE ||
      info.rate > MAX_RATE || outRate < MIN_RATE || outRate > MAX_RATE) {
    return nullptr;
  }
  const int64_t outFrames = outputFrames(inFrames, info.rate, outRate);
  std::unique_ptr<int16_t[]> out = PcmBuffer::allocate(outFrames, 2);
  if (!out) return nullptr;
  const int16_t* samples = in.getSamples();
  if (info.rate == outRate) {
    for (int64_t f = 0; f < outFrames; ++f) {
      out[2 * f] = samples[f * info.channels];
      out[2 * f + 1] = samples[f * info.channels + info.channels - 1];
    }
  } else {
    conversion_t c;
    c.in = samples;
    c.inFrames = inFrames;
    c.channels = info.channels;
    c.ratio = static_cast<double>(outRate) / info.rate;
    const int64_t common = std::gcd(info.rate, outRate);
    c.periodIn = info.rate / common;
    c.periodOut = outRate / common;
    c.converter = quality == RESAMPLE_FAST ? SRC_SINC_FASTEST : SRC_SINC_MEDIUM_QUALITY;
    c.out = out.get();
    std::fill(out.get(), out.get() + outFrames * 2, int16_t{0});  // frames a converter leaves short stay silent
    std::vector<segment_t> segments = cutSegments(c, outFrames, segmentCount(inFrames, info.rate, threads));
    if (!convertAll(c, segments)) {
      engine::log("SOUND", "resampler: conversion from %d Hz failed", info.rate);
      return nullptr;
    }
  }
  return PcmBuffer::create(std::move(out), static_cast<int>(outFrames), {outRate, 16, 2});
}

}  // namespace sound
