// GamePlayEnvironment.cpp: catalogue, settings, skin files and downloads for a play.
#include "scenes/game/GamePlayEnvironment.h"

#include "data/MusicInfo.h"
#include "data/PartsInfo.h"
#include "data/PlayerSettings.h"
#include "library/LocalCatalogue.h"
#include "scenes/Common.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/PlayData.h"

// Answers what a play asks of the game around it: which music, which settings, which skin files,
// which play field. Music is looked up in the local library or the server catalogue depending on
// its id, and settings are read fresh from the player's store on each call. Leaving or refusing a
// play only forwards to the callbacks given here, and an empty callback is skipped.
GamePlayEnvironment::GamePlayEnvironment(std::string contentUrl, std::function<void(const std::string&)> onLeave,
                                         std::function<void(const std::string&)> onRefuse)
    : _contentUrl(std::move(contentUrl)), _onLeave(std::move(onLeave)), _onRefuse(std::move(onRefuse)) {}

bool GamePlayEnvironment::findMusic(int id, music_t* out) {
  if (library::LocalLibrary::isLocalId(id)) {
    // From the index, not the catalogue: a local play needs no server at all.
    auto music = library::LocalCatalogue::getInstance()->find(id);
    // Both failing lookups return before anything is written, so the caller's struct is unchanged
    // on false.
    if (!music) return false;
    out->id = id;
    // Only id and local are filled for local music. GameScene tests local first and then starts
    // the loader without a package path, so hash, digest and key are not needed.
    out->local = std::make_shared<const library::library_music_t>(std::move(*music));
    return true;
  }
  const music_info_t* info = MusicInfo::getInstance()->getInfo(id);
  if (!info) return false;
  out->id = info->id;
  out->hashData = info->hash_data;
  out->md5 = info->md5;
  out->bfKey = info->bf_key;
  return true;
}

PlayEnvironment::settings_t GamePlayEnvironment::readSettings() {
  PlayerSettings* settings = PlayerSettings::getInstance();
  // Runs before the first value is read, so what follows sees the parameters as checkParam()
  // leaves them.
  settings->checkParam();
  settings_t out;
  out.judgeTiming = settings->getClampedParam(PlayerSettings::JUDGE_TIMING);
  out.judgeOffset = settings->getClampedParam(PlayerSettings::JUDGE_OFFSET);
  // This offset belongs to one song, so PlayData must already hold the id of the music about to be
  // played.
  out.musicOffset = settings->getMusicOffset(PlayData::getInstance()->getMusicId());
  out.visualOffset = settings->getClampedParam(PlayerSettings::VISUAL_OFFSET);
  out.roadDegree = settings->getClampedParam(PlayerSettings::ROAD_DEGREE);
  out.autoVolume = settings->getParam(PlayerSettings::AUTO_VOLUME);
  out.gameBgmVolume = settings->getClampedParam(PlayerSettings::GAME_BGM_VOLUME);
  out.fullscreen = settings->getParam(PlayerSettings::FULLSCREEN);
  out.judgeLinePos = settings->getClampedParam(PlayerSettings::JUDGELINE_POS);
  out.speed = settings->getClampedParam(PlayerSettings::SPEED);
  out.exactInputTiming =
      settings->getClampedParam(PlayerSettings::INPUT_TIMING) == PlayerSettings::INPUT_TIMING_EXACT;
  out.judgeSe.volume = settings->getClampedParam(PlayerSettings::JUDGE_SE_VOLUME);
  out.judgeSe.normalSetId = settings->getParam(PlayerSettings::JUDGE_SE);
  out.judgeSe.chainSetId = settings->getParam(PlayerSettings::JUDGE_SE_CHAIN);
  // Captures nothing and looks the part up at the moment of the call; an unknown part id gives an
  // empty theme.
  out.judgeSe.themeOf = [](int partId) {
    const parts_info_t* part = PartsInfo::getInstance()->getInfo(partId);
    return part ? part->theme : std::string();
  };
  return out;
}

void GamePlayEnvironment::download(const std::string& path, BodyCallback done) {
  Common::httpGet(_contentUrl + path, std::move(done));
}

// One pass over the file list for each skin type, using the part the player chose for it. A type
// whose part is not in the catalogue adds no files.
std::vector<PlayEnvironment::skin_file_t> GamePlayEnvironment::listSkinFiles() {
  std::vector<skin_file_t> files;
  PartsInfo* parts = PartsInfo::getInstance();
  for (const char* type : PlayerSettings::SKIN_TYPES) {
    const parts_info_t* part = parts->getInfo(PlayerSettings::getInstance()->getSkinParam(type));
    if (!part) continue;
    const std::string prefix = "parts/skin/" + part->theme + "/res/" + type;
    for (const std::string& file : parts->getSkinFileList()) {
      if (file.find(prefix) == std::string::npos) continue;
      // The target drops everything before the type: with theme "blue" and type "note",
      // "parts/skin/blue/res/note/a.png" becomes "note/a.png". The theme is gone from the target,
      // so the play finds its skin under the same names whichever part was chosen.
      files.push_back({file, type + file.substr(file.find(prefix) + prefix.size())});
    }
  }
  return files;
}

std::unique_ptr<PlayField> GamePlayEnvironment::createPlayField() {
  if (_fieldFactory) return _fieldFactory();
  return std::make_unique<GamePlayField>();
}

void GamePlayEnvironment::leavePlay(const std::string& next) {
  if (_onLeave) _onLeave(next);
}

void GamePlayEnvironment::refusePlay(const std::string& reason) {
  if (_onRefuse) _onRefuse(reason);
}
