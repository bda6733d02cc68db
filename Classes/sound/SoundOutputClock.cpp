// SoundOutputClock.cpp: the line through the device's block stamps and the spans that follow it.
#include "sound/SoundOutputClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

SoundOutputClock::span_t SoundOutputClock::onBlock(int64_t callbackNs, int aheadFrames, int frames, int rate) {
  if (frames <= 0 || rate <= 0) return {};
  const double nominal = 1e9 / rate;
  if (nominal != _nominalFrameNs) {
    _nominalFrameNs = nominal;
    _frameNs = nominal;
    _rateKnown = false;
    _count = 0;
  }
  const double ahead = std::max(aheadFrames, 0) * _frameNs;
  if (_count == 0) return startLine(ahead, callbackNs, frames);
  const double measured = static_cast<double>(callbackNs - _originNs) + ahead;
  const double predicted = _estimateNs + _lastFrames * _frameNs;
  const double error = measured - predicted;
  if (std::abs(error) > RESTART_ERROR_NS) return startLine(ahead, callbackNs, frames);
  if (shifted(error)) return shiftLine(predicted, callbackNs, frames);

  // An alpha-beta filter on (block start, block length). Its first gains are those of a
  // least-squares line through every stamp so far, so a new line settles in a few dozen
  // blocks; they fall to those of a second-order loop of BANDWIDTH_HZ (a delay-locked
  // loop), which follows a device's rate error exactly and keeps little of the jitter.
  // Once the rate is known, a new line only has its place to find: the mean of its stamps.
  const double k = static_cast<double>(++_count);
  const double omega = 2.0 * std::numbers::pi * BANDWIDTH_HZ * _lastFrames * nominal * 1e-9;
  const double growingAlpha = _placeOnly ? 1.0 / k : 2.0 * (2.0 * k - 1.0) / (k * (k + 1.0));
  const double growingBeta = _placeOnly ? 0.0 : 6.0 / (k * (k + 1.0));
  const double alpha = std::max(std::numbers::sqrt2 * omega, growingAlpha);
  const double beta = std::max(omega * omega, growingBeta);
  if (_count >= RATE_KNOWN_STAMPS) _rateKnown = true;
  _estimateNs = predicted + alpha * error;
  // A device is never off by half; the clamp only keeps a burst of stamps from stopping the line.
  _frameNs = std::clamp(_frameNs + beta * error / _lastFrames, 0.5 * nominal, 2.0 * nominal);
  _lastFrames = frames;
  return nextSpan(callbackNs, frames);
}

SoundOutputClock::span_t SoundOutputClock::nextSpan(int64_t callbackNs, int frames) {
  // The span goes on from the last one (or from the callback, when a late device let that
  // pass: the clock held meanwhile) and aims at the estimated start of the next block.
  const int64_t startNs = std::max(_lastEndNs, callbackNs);
  const double length = frames * _frameNs;
  const double wanted = _estimateNs + length - static_cast<double>(startNs - _originNs);
  const double slew = MAX_SLEW * length;
  _lastEndNs = startNs + std::llround(std::clamp(wanted, length - slew, length + slew));
  return {true, startNs, _lastEndNs};
}

bool SoundOutputClock::shifted(double errorNs) {
  const int side = errorNs > SHIFT_ERROR_NS ? 1 : errorNs < -SHIFT_ERROR_NS ? -1 : 0;
  if (side == 0 || side * _shiftStamps < 0) {
    _shiftStamps = 0;
    _shiftSumNs = 0;
  }
  _shiftStamps += side;
  _shiftSumNs += side != 0 ? errorNs : 0;
  return std::abs(_shiftStamps) >= SHIFT_STAMPS;
}

SoundOutputClock::span_t SoundOutputClock::shiftLine(double predictedNs, int64_t callbackNs, int frames) {
  // The line moves by the streak's mean error and keeps its rate; its place is then the mean
  // of the streak and the stamps that follow.
  const bool late = _shiftStamps > 0;
  _estimateNs = predictedNs + _shiftSumNs / std::abs(_shiftStamps);
  _count = SHIFT_STAMPS;
  _placeOnly = _rateKnown;
  _lastFrames = frames;
  _shiftStamps = 0;
  _shiftSumNs = 0;
  if (!late) return nextSpan(callbackNs, frames);  // slewed to: the clock never jumps ahead
  // The device stood: so does the clock, until this block is heard.
  const int64_t startNs = std::max<int64_t>(_originNs + std::llround(_estimateNs), _lastEndNs);
  _lastEndNs = startNs + std::llround(frames * _frameNs);
  return {true, startNs, _lastEndNs};
}

SoundOutputClock::span_t SoundOutputClock::startLine(double aheadNs, int64_t callbackNs, int frames) {
  _originNs = callbackNs;
  _estimateNs = aheadNs;
  _count = 1;
  _placeOnly = _rateKnown;
  _lastFrames = frames;
  _shiftStamps = 0;
  _shiftSumNs = 0;
  // Later than the last span: the clock holds until the block is heard. Earlier (a device
  // that got ahead of its line by more than a restart's worth): it moves on at once.
  const int64_t startNs = callbackNs + std::llround(aheadNs);
  _lastEndNs = startNs + std::llround(frames * _frameNs);
  return {true, startNs, _lastEndNs};
}

}  // namespace sound
