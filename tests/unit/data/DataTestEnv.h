// DataTestEnv.h: a fresh writable directory and key-value store per test, and the
// release of every data singleton, so that a reopened store shows what was flushed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/Log.h"
#include "data/ArtistInfo.h"
#include "data/FavoriteMusic.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "data/PartsInfo.h"
#include "data/PlayerData.h"
#include "data/PlayerSettings.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "support/DataSingletons.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

class DataTestEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::makeTempDir("unit_data");
    ASSERT_FALSE(dir.empty());
    NativeBridgeAndroid::setFileEnabled(false);
    engine::setLogQuiet(true);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir + "/");
    files->setSearchPaths({testing_support::dataPath("data/")});
    ASSERT_TRUE(store()->open(storePath()));
  }

  void TearDown() override {
    releaseSingletons();
    testing_support::resetEngine();
    engine::setLogQuiet(false);
  }

  static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
  std::string storePath() const { return dir + "/store.db"; }

  // Closes the database file and opens it again; nothing held in memory survives.
  void reopenStore() {
    releaseSingletons();
    store()->close();
    ASSERT_TRUE(store()->open(storePath()));
  }

  static void releaseSingletons() { testing_support::releaseDataSingletons(); }

  std::string dir;
};
