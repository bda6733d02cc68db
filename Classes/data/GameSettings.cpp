// GameSettings.cpp: the server-controlled game settings.
#include "data/GameSettings.h"

namespace {
// Holds the values CatalogueReader::read() takes from the catalogue, in one instance made on first
// use; until then they are 0 and false.
GameSettings* gInstance = nullptr;
}  // namespace

GameSettings* GameSettings::getInstance() {
  if (!gInstance) gInstance = new GameSettings();
  return gInstance;
}

void GameSettings::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

void GameSettings::setValues(int32_t interstitial, bool oldData) {
  _interstitial = interstitial;
  _oldData = oldData;
}
