// SoundDeviceSilent.cpp: the real-time block loop without output.
#include "sound/SoundDeviceSilent.h"

#include <chrono>
#include <system_error>

#include "base/Log.h"
#include "sound/SoundClock.h"

namespace sound {

namespace {
using Clock = std::chrono::steady_clock;

// A thread that falls this far behind (a stopped process, a debugger) starts its
// schedule afresh instead of rendering the missed blocks in a burst, as a real
// device drops what it could not play.
constexpr auto kMaxLag = std::chrono::milliseconds(100);
}  // namespace

SoundDeviceSilent::SoundDeviceSilent(ISoundCallback* callback) : SoundDevice(callback) {}

SoundDeviceSilent::~SoundDeviceSilent() { finalize(); }

int SoundDeviceSilent::initialize(const sound_info_t* format) {
  finalize();
  if (format && format->rate > 0) _rate = format->rate;
  _blockCount.store(0, std::memory_order_release);
  _paused.store(false);
  _running.store(true);
  try {
    _thread = std::thread(&SoundDeviceSilent::run, this);
  } catch (const std::system_error& error) {
    _running.store(false);
    engine::log("SOUND", "no silent sound thread (%s)", error.what());
    return -1;
  }
  return 0;
}

void SoundDeviceSilent::finalize() {
  _running.store(false);
  if (_thread.joinable()) _thread.join();  // at most one block time
}

void SoundDeviceSilent::onPause() {
  _paused.store(true);
  // A block that began before the flag was seen ends first; later ones see it.
  while (_inBlock.load()) std::this_thread::yield();
}

void SoundDeviceSilent::onResume() { _paused.store(false); }

void SoundDeviceSilent::run() {
  // Block k is due at start + k x BLOCK_FRAMES / rate seconds, kept exact as whole
  // nanoseconds plus a remainder in 1/rate ns.
  const int64_t blockNs = int64_t{BLOCK_FRAMES} * 1000000000 / _rate;
  const int64_t blockRemainder = int64_t{BLOCK_FRAMES} * 1000000000 % _rate;
  auto due = Clock::now();
  int64_t remainder = 0;
  bool primed = false;  // the start-up silence has been played
  while (_running.load()) {
    _inBlock.store(true);
    if (_paused.load()) {
      _inBlock.store(false);
      std::this_thread::sleep_for(std::chrono::nanoseconds(blockNs));
      due = Clock::now();  // the paused time is not made up
      continue;
    }
    if (primed) {
      _callback->onBlockTiming(SoundClock::nowNs(), BLOCK_FRAMES);
      _callback->onMix(_block.data(), BLOCK_BYTES, 2, 2);
    }
    primed = true;
    _blockCount.fetch_add(1, std::memory_order_acq_rel);
    _inBlock.store(false);
    due += std::chrono::nanoseconds(blockNs);
    remainder += blockRemainder;
    if (remainder >= _rate) {
      due += std::chrono::nanoseconds(1);
      remainder -= _rate;
    }
    const auto now = Clock::now();
    if (now - due > kMaxLag) due = now;
    std::this_thread::sleep_until(due);
  }
}

}  // namespace sound
