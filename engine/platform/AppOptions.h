// AppOptions.h: the settings a run starts with, after build settings,
// environment variables and command-line options are combined (options win
// over the environment, the environment over the build). Plain data the game
// reads; the secrets in it are never logged or shown.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
  bool help = false;      // --help: print the option list and stop
  bool version = false;   // --version
  bool headless = false;  // --headless: offscreen, virtual clock
  int frames = 0;         // --frames N: stop after N frames (0 = no limit)
  int fps = 0;            // --fps N: frames per second, never more (0 = the game's own rate)

  std::string dataDir;     // --data-dir / KORUMELI_DATA_DIR ("" = the default writable directory)
  std::string contentUrl;  // --content-url / KORUMELI_CONTENT_URL, always ending in "/"
  std::string caFile;      // --ca-file / KORUMELI_CA_FILE ("" = the system's store)
  std::string font;        // --font / KORUMELI_FONT ("" = found through fontconfig)
  std::string laneKeys;    // --lane-keys / KORUMELI_LANE_KEYS, comma-separated
  bool laneKeysGiven = false;  // laneKeys came from one of those, not the build setting

  std::string legacyApiUrl;   // KORUMELI_LEGACY_API_URL
  std::string legacyApiKey;   // KORUMELI_LEGACY_API_KEY (secret)
  std::string adAppId;        // KORUMELI_AD_APP_ID
  std::string adBannerId;     // KORUMELI_AD_BANNER_ID
  std::string adInterstitialId;  // KORUMELI_AD_INTERSTITIAL_ID
  std::string userIdKey;      // KORUMELI_USER_ID_KEY (secret)
  std::string websiteUrl;     // KORUMELI_WEBSITE_URL
  std::string socialUrl;      // KORUMELI_SOCIAL_URL

  // Options the game registered, by name without dashes: "" for a flag, else its value.
  std::map<std::string, std::string> gameOptions;
  // Words that are not options, in order, when the command line accepts them.
  std::vector<std::string> arguments;

  bool hasGameOption(const std::string& name) const { return gameOptions.count(name) != 0; }
  std::string getGameOption(const std::string& name) const {
    auto it = gameOptions.find(name);
    return it == gameOptions.end() ? std::string() : it->second;
  }
};

}  // namespace engine
