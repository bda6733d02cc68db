// CatalogueReader.cpp: the catalogue document's members into records.
#include "data/CatalogueReader.h"

#include <rapidjson/document.h>

#include "data/ArtistInfo.h"
#include "data/GameSettings.h"
#include "data/MusicInfo.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"

namespace {

// Turns one JSON text into music records, artist records and the two game settings. read() parses
// the whole body before it touches a catalogue, then walks the musics, the users and the settings
// block in turn. readMusic() and readArtist() each build one record from one array element, and
// the catalogue singletons decide whether to take it.
const char* const LOG_TAG = "CATALOGUE:";

music_info_t readMusic(const rapidjson::Value& v) {
  music_info_t m;
  m.title = Utils::rapidjsonGetString(v, "title");
  m.id = Utils::rapidjsonGetInt(v, "id");
  m.user_id = Utils::rapidjsonGetInt(v, "user_id");
  m.artist_name = Utils::rapidjsonGetString(v, "artist_name");
  m.bpm = Utils::rapidjsonGetString(v, "bpm");
  m.comment = Utils::rapidjsonGetString(v, "comment");
  m.hash_data = Utils::rapidjsonGetString(v, "hash_data");
  m.hash_image = Utils::rapidjsonGetString(v, "hash_image");
  m.hash_index = Utils::rapidjsonGetString(v, "hash_index");
  m.level_hard = Utils::rapidjsonGetInt(v, "level_hard");
  m.level_normal = Utils::rapidjsonGetInt(v, "level_normal");
  m.title_kana = Utils::rapidjsonGetString(v, "title_kana");
  m.tweet_option = Utils::rapidjsonGetString(v, "tweet_option");
  m.bf_key = Utils::rapidjsonGetString(v, "bf_key");
  m.md5 = Utils::rapidjsonGetString(v, "md5");
  // Optional: a document without it leaves every music at 0, and the browser's
  // orders fall back to catalogue and title-reading order.
  m.new_order = Utils::rapidjsonGetInt(v, "new_order");
  return m;
}

artist_info_t readArtist(const rapidjson::Value& v) {
  artist_info_t a;
  a.artist_id = Utils::rapidjsonGetInt(v, "artist_id");
  a.artist_name = Utils::rapidjsonGetString(v, "artist_name");
  a.introduce = Utils::rapidjsonGetString(v, "introduce");
  a.artist_name_kana = Utils::rapidjsonGetString(v, "artist_name_kana");
  a.website_url = Utils::rapidjsonGetString(v, "website_url");
  a.sns_url = Utils::rapidjsonGetString(v, "sns_url");
  a.hash_image = Utils::rapidjsonGetString(v, "hash_image");
  return a;
}

}  // namespace

bool CatalogueReader::read(const std::string& body) {
  rapidjson::Document doc;
  // Iterative: a deeply nested document must not exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
  if (doc.HasParseError()) {
    NativeBridgeAndroid::log("%s document is not JSON (error %d at %zu)", LOG_TAG, int(doc.GetParseError()),
                             doc.GetErrorOffset());
    return false;
  }

  // One count serves both lists, so the log line gives the total and not which list the records
  // came from.
  int dropped = 0;
  auto* musics = MusicInfo::getInstance();
  Utils::rapidjsonGetArray(doc, "musics", [&](const rapidjson::Value& v) {
    const music_info_t m = readMusic(v);
    if (!musics->addMusicInfo(&m)) ++dropped;
  });
  auto* artists = ArtistInfo::getInstance();
  Utils::rapidjsonGetArray(doc, "users", [&](const rapidjson::Value& v) {
    const artist_info_t a = readArtist(v);
    // Passing the address of a local is enough, since addArtistInfo() stores a copy. Of two users
    // with artist_id 5 the first stays, and the second adds one to dropped.
    if (!artists->addArtistInfo(&a)) ++dropped;
  });
  if (dropped > 0) NativeBridgeAndroid::log("%s %d records with a repeated id dropped", LOG_TAG, dropped);

  // An absent or mistyped block reads as an empty one: 0 and false.
  const rapidjson::Value none(rapidjson::kObjectType);
  // The object test must come first: a body such as [] is valid JSON and gets this far, and
  // RapidJSON's HasMember asserts on anything but an object.
  const bool hasSetting = doc.IsObject() && doc.HasMember("game_setting");
  // A reference to either the document's block or none, without a copy; both live until the
  // function returns.
  const rapidjson::Value& setting = hasSetting ? doc["game_setting"] : none;
  // Runs even when the block is absent, so values from an earlier document do not survive a
  // reload: they go back to 0 and false.
  GameSettings::getInstance()->setValues(Utils::rapidjsonGetInt(setting, "interstitial"),
                                         Utils::rapidjsonGetBool(setting, "old_data"));
  return true;
}
