// SoundWatch.cpp: the engine's start and release, and the per-block count of started effects.
#include "support/SoundWatch.h"

#include "platform/GameApp.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundManager.h"
#include "sound/SoundNodePool.h"
#include "ui/Button.h"

namespace testing_support {

namespace {

constexpr const char* kEffects[] = {"point", "rank", "clear", "button"};
constexpr long long kBlockMs = 8;  // 384 frames at 48 kHz

void renderBlock() {
  if (sound::SoundDeviceVirtual* device = sound::Sound::getInstance()->getVirtualDevice()) device->renderBlocks(1);
}

}  // namespace

SoundWatch::SoundWatch() {
  const sound_info_t format{48000, 16, 2};
  sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL);
  renderBlock();  // the start-up silence
  GameApp::registerCommonSounds();
  renderBlock();
}

void stopSoundEngine() {
  sound::Sound::getInstance()->finalize();
  SoundManager::releaseInstance();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
}

SoundWatch::~SoundWatch() {
  engine::Button::setDefaultClickHandler(nullptr);
  stopSoundEngine();
}

void SoundWatch::mix() {
  renderBlock();
  for (const char* name : kEffects) {
    auto effect = SoundManager::getInstance()->getSe(name);
    // Played from its start in this block: one block's time mixed, no more.
    if (effect && effect->isPlay() && effect->getCurrentTime() <= kBlockMs) ++_started[name];
  }
}

int SoundWatch::started(const std::string& name) const {
  auto it = _started.find(name);
  return it == _started.end() ? 0 : it->second;
}

size_t SoundWatch::queued() { return sound::SoundCommandManager::getInstance()->getCommandCount(); }

}  // namespace testing_support
