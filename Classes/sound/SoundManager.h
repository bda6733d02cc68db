// SoundManager.h: the game's one background music (streamed Ogg Vorbis) and its
// table of named sound effects with one voice each. Game thread only; every
// change reaches the audio thread as a queued command.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sound/SoundSource.h"

class SoundManager {
 public:
  static SoundManager* getInstance();
  static void releaseInstance();

  void initialize() {}
  void terminate() {}

  // Replaces the BGM by a stream of the file (search paths apply; absolute paths
  // work). The previous BGM is not stopped: it is swept at the end of the next block.
  // The new BGM starts at volume 1.0 whatever the stored BGM volume.
  void playBgm(const std::string& path, bool loop);
  void stopBgm();                  // queues stop and drops the BGM
  void setBgmVolume(int volume);   // 0..127; stored, and applied to the BGM if any
  void fadeInBgm(int ms);          // to the stored BGM volume
  void fadeOutBgm(int ms);         // to 0; the BGM keeps playing silently
  void setBgmLoopPosition(long long startFrame, long long endFrame);
  long long getBgmCurrentTime();   // ms; 0 without a BGM

  // Fully decodes the file (as Ogg Vorbis whatever its name) under name,
  // replacing an earlier entry, at volume 0..127.
  void registSe(const std::string& name, const std::string& path, int volume);
  void playSe(const std::string& name);  // restarts it; an unknown name does nothing

  const std::shared_ptr<sound::SoundSource>& getBgm() const { return _bgm; }
  std::shared_ptr<sound::SoundSource> getSe(const std::string& name) const;
  int getBgmVolume() const { return _bgmVolume; }

 private:
  SoundManager() = default;
  ~SoundManager() { terminate(); }

  std::map<std::string, std::shared_ptr<sound::SoundSource>> _se;
  std::shared_ptr<sound::SoundSource> _bgm;
  int _bgmVolume = 80;
};
