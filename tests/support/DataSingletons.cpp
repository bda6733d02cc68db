// DataSingletons.cpp: releasing the data singletons between tests.
#include "support/DataSingletons.h"

#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "data/PartsInfo.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "library/LocalCatalogue.h"

namespace testing_support {

// Calls the static release of eight singletons in a fixed order, the local catalogue last, so that
// what one test loaded does not carry over into the next. It keeps no state of its own.
void releaseDataSingletons() {
  MusicInfo::releaseInstance();
  ArtistInfo::releaseInstance();
  GameSettings::releaseInstance();
  PlayerData::releaseInstance();
  FavoriteMusic::releaseInstance();
  PlayerSettings::releaseInstance();
  PartsInfo::releaseInstance();
  library::LocalCatalogue::releaseInstance();
}

}  // namespace testing_support
