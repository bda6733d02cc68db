// HeadlessPlay.cpp: catalogue fetch, the play scene, and the one line of outcome.
#include "scenes/game/HeadlessPlay.h"

#include <cstdio>

#include "base/Director.h"
#include "base/Scene.h"
#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "library/LocalCatalogue.h"
#include "scenes/Common.h"
#include "scenes/game/GamePlayEnvironment.h"
#include "scenes/game/GameScene.h"
#include "scenes/game/PlayData.h"

// Takes one play from its options to a single printed line and an exit code. A local music goes
// straight to the play, while any other first waits for the catalogue document. The environment's
// two callbacks and the failures met on the way all end in finish, which lets only the first
// outcome through.
HeadlessPlay::HeadlessPlay(options_t options, std::function<void(int)> finished)
    : _options(std::move(options)), _finished(std::move(finished)) {}

HeadlessPlay::~HeadlessPlay() = default;

void HeadlessPlay::start() {
  if (library::LocalLibrary::isLocalId(_options.musicId)) {
    // An unreachable or absent server must not stop a local play.
    MusicInfo::getInstance()->clear();
    ArtistInfo::getInstance()->clear();
    library::LocalCatalogue::getInstance()->join();
    startPlay();
    return;
  }
  // The callback holds a bare this, so the object must outlive the request.
  Common::httpGetWithBlocker(nullptr, _options.contentUrl + "configs/configs.json",
                             [this](const std::string& body) { onCatalogue(body); });
}

void HeadlessPlay::onCatalogue(const std::string& body) {
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  if (body.empty() || !CatalogueReader::read(body)) {
    finish("error the catalogue cannot be read", 1);
    return;
  }
  library::LocalCatalogue::getInstance()->join();
  startPlay();
}

void HeadlessPlay::startPlay() {
  PlayData* play = PlayData::getInstance();
  play->setMusicId(_options.musicId);
  // Anything but DIFFICULTY_NORMAL plays as hard, so an option of 0 or 7 does too.
  play->setDifficulty(_options.difficulty == DIFFICULTY_NORMAL ? DIFFICULTY_NORMAL : DIFFICULTY_HARD);
  // Both callbacks hold a bare this, so the object must outlive the play. The finished one ignores
  // its argument, as the figures come from PlayData.
  _environment = std::make_shared<GamePlayEnvironment>(
      _options.contentUrl, [this](const std::string&) { finish(resultLine(), 0); },
      [this](const std::string& reason) { finish("error " + reason, 1); });
  // Must precede createScene, which initialises a play that uses the installed environment.
  GameScene::setEnvironment(_environment);
  engine::Scene* scene = GameScene::createScene();
  // A refusal may reach finish from inside createScene; without this return the refused scene
  // would still be put on stage.
  if (_done) return;  // refused while starting
  GameScene* game = GameScene::getInstance();
  if (!scene || !game) {
    finish("error the play scene cannot be created", 1);
    return;
  }
  if (_options.autoplay) game->setAutoPlay(_options.autoplayOffsetMs);
  engine::Director* director = engine::Director::getInstance();
  // replaceScene needs a running scene to replace, so the first one goes in through runWithScene.
  if (director->getRunningScene()) {
    director->replaceScene(scene);
  } else {
    director->runWithScene(scene);
  }
}

void HeadlessPlay::finish(const std::string& line, int exitCode) {
  if (_done) return;
  // Set before the callback runs, so a call to finish or abandon from within it prints nothing
  // more.
  _done = true;
  std::printf("%s\n", line.c_str());
  // Pushes the line out of the buffer before the callback, which may end the process.
  std::fflush(stdout);
  if (_finished) _finished(exitCode);
}

const char* HeadlessPlay::outcomeName(int result) {
  switch (result) {
    case RESULT_PFC: return "pfc";
    case RESULT_FULLCOMBO: return "fullcombo";
    case RESULT_CLEARED: return "cleared";
    default: return "failed";
  }
}

std::string HeadlessPlay::resultLine() {
  const PlayData* play = PlayData::getInstance();
  char line[512];
  // The casts match %lld whatever integer type the getters return; a line longer than 511
  // characters would be cut, not overrun.
  std::snprintf(line, sizeof line,
                "result music=%d difficulty=%d notes=%lld perfect=%lld great=%lld good=%lld miss=%lld "
                "maxcombo=%lld score=%lld bonus=%lld total=%lld rank=%s outcome=%s",
                play->getMusicId(), static_cast<int>(play->getDifficulty()), static_cast<long long>(play->getNotes()),
                static_cast<long long>(play->getPerfectCount()), static_cast<long long>(play->getGreatCount()),
                static_cast<long long>(play->getGoodCount()), static_cast<long long>(play->getMissCount()),
                static_cast<long long>(play->getMaxCombo()), static_cast<long long>(play->getScore()),
                static_cast<long long>(play->getComboBonus()), static_cast<long long>(play->getTotalScore()),
                PlayData::rankNodeName(play->getClearRank()), outcomeName(play->getResult()));
  return line;
}
