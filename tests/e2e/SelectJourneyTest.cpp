// SelectJourneyTest.cpp: a new player's whole journey through the screens, headless
// against nginx over HTTPS from an empty data directory: logo, title, sync, the select
// screen on "new", an artist folder, a music (its preview), its detail panel, hard,
// favourite, a play nobody touches, the result, next, the music in "favorite"; then the
// settings (speed and skin theme), back, and a second play in the new skin.
// Needs the select screen in use (SelectSceneFactory) to be SelectScene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/KeyValueStore.h"
#include "support/GameRun.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"

namespace {

using testing_support::readText;

// The journey. Taps by node path: the first visible node whose path ends with it.
const std::string kJourney = testing_support::scriptToSelect() +
                             "expect-scene SelectScene\n"
                             "wait 30\n"
                             "tapnode btnArtist\n"
                             "wait 20\n"
                             "tapnode folder/button\n"  // the first artist: its musics slide in as the second list
                             "wait 30\n" +
                             testing_support::scriptOpenFirstMusic() +  // its first music: preview, detail panel
                             "tapnode difficulty/normal\n"              // switches to hard
                             "wait 5\n"
                             "tapnode musicDetail/fav\n"
                             "wait 5\n"
                             "tapnode btnPlay\n"
                             "wait-scene GameScene 60\n"
                             "wait-scene ResultScene 30000\n"
                             "wait 170\n"
                             "tapnode frontNode/btnNext\n"
                             "wait-scene SelectScene 200\n"
                             "wait 20\n"
                             "tapnode btnFav\n"
                             "wait 30\n"
                             "screenshot FAVORITE\n"
                             "tapnode btnConfig\n"
                             "wait-scene ConfigScene 60\n"
                             "wait 10\n"
                             "tapnode ps_speed/adjustment/btnPlus\n"
                             "wait 5\n"
                             "tapnode btnSkin\n"
                             "wait 20\n"
                             "tap 479 324\n"  // the second theme's thumbnail: crystal
                             "wait 5\n"
                             "tapnode btnBack\n"
                             "wait-scene SelectScene 60\n"
                             "wait 20\n" +
                             testing_support::scriptPlayFirstMusic() +
                             "wait 400\n"
                             "screenshot PLAY\n"
                             "quit\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(SelectJourney, ANewPlayerPlaysFavouritesChangesSettingsAndPlaysInTheNewSkin) {
  testing_support::NginxServer server(testing_support::buildPath("content"));
  ASSERT_TRUE(server.isRunning()) << server.errorLog();
  const std::string work = testing_support::makeTempDir("e2e-journey");
  testing_support::GameRun game(KORUMELI_GAME_BINARY, work);
  game.contentUrl = server.baseUrl();
  game.caFile = server.caFile();
  const std::string script = replaced(replaced(kJourney, "FAVORITE", work + "/favorite.png"), "PLAY", work + "/play.png");
  ASSERT_EQ(game.run(script), 0) << game.output();
  EXPECT_TRUE(std::filesystem::exists(work + "/favorite.png"));
  EXPECT_TRUE(std::filesystem::exists(work + "/play.png"));

  engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
  ASSERT_TRUE(store->open(game.dataDir + "/korumeli.db"));
  const std::string favourites = store->getStringForKey("favorite_musics");
  EXPECT_FALSE(favourites.empty());
  const std::string first = favourites.substr(0, favourites.find(','));
  EXPECT_EQ(store->getStringForKey((first + "_2").c_str()), "0/1/0") << "the hard play was stored (every note missed)";
  EXPECT_EQ(store->getIntegerForKey("ps_speed", -1), 3);
  EXPECT_EQ(store->getIntegerForKey("ps_skin_note", -1), 201) << "crystal's notes";
  store->close();
}
