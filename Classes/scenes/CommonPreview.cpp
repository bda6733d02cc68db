// CommonPreview.cpp: Common's menu preview player (a music's preview as the BGM).
#include "scenes/Common.h"

#include "data/MusicInfo.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "sound/SoundManager.h"

namespace {

constexpr int PREVIEW_VOLUME = 80;
int gLastMusicId = 0;

}  // namespace

void Common::playIndex(int musicId) {
  const int lastId = gLastMusicId;
  gLastMusicId = musicId;
  const music_info_t* info = MusicInfo::getInstance()->getInfo(musicId);
  if (!info || info->hash_index.empty() || musicId == lastId) return;
  // The name comes from the server: it must not lead out of the asset directory.
  const std::string path = "music/" + info->hash_index + ".ogg";
  if (!Utils::isSafeAssetPath(path)) {
    NativeBridgeAndroid::log("PREVIEW: music %d has an unusable preview name", musicId);
    return;
  }
  SoundManager::getInstance()->playBgm(Utils::getAssetFileName(path), true);
  SoundManager::getInstance()->setBgmVolume(PREVIEW_VOLUME);
}
