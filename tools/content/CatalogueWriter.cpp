// CatalogueWriter.cpp: RapidJSON's pretty writer, members in a fixed order.
#include "CatalogueWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace content {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void member(Writer& w, const char* name, const std::string& value) {
  w.Key(name);
  // The length is passed explicitly, so the text is not cut at an embedded null character.
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void member(Writer& w, const char* name, int value) {
  w.Key(name);
  w.Int(value);
}

// Flattens the nested DemoMusic and the values computed around it into one JSON object. Members
// come out in the order of these calls, so moving a line changes the document. Note that the
// artist id is written as "user_id" here.
void writeMusic(Writer& w, const CatalogueMusic& m) {
  w.StartObject();
  member(w, "id", m.music.id);
  member(w, "user_id", m.music.artistId);
  member(w, "new_order", m.newOrder);
  member(w, "title", m.music.title);
  member(w, "title_kana", m.music.titleKana);
  member(w, "artist_name", m.artistName);
  member(w, "level_normal", m.levelNormal);
  member(w, "level_hard", m.levelHard);
  member(w, "bpm", m.bpm);
  member(w, "comment", m.music.comment);
  member(w, "tweet_option", m.music.tweetOption);
  member(w, "hash_data", m.hashData);
  member(w, "hash_index", m.hashIndex);
  member(w, "hash_image", m.hashImage);
  member(w, "bf_key", m.key);
  member(w, "md5", m.md5);
  w.EndObject();
}

void writeArtist(Writer& w, const CatalogueArtist& a) {
  w.StartObject();
  member(w, "artist_id", a.artist.id);
  member(w, "artist_name", a.artist.name);
  member(w, "artist_name_kana", a.artist.nameKana);
  member(w, "introduce", a.artist.introduce);
  member(w, "website_url", a.artist.websiteUrl);
  member(w, "sns_url", a.artist.snsUrl);
  member(w, "hash_image", a.hashImage);
  w.EndObject();
}

}  // namespace

std::string writeCatalogue(const std::vector<CatalogueMusic>& musics, const std::vector<CatalogueArtist>& artists,
                           const GameSetting& setting) {
  rapidjson::StringBuffer buffer;
  // The writer keeps a reference to the buffer, so the buffer is declared first and outlives it.
  Writer w(buffer);
  w.StartObject();
  // RapidJSON expects a key before each value inside an object and a matching End call for each
  // Start. The nested writers open and close their own objects, so they can be called straight
  // from the array loops.
  w.Key("musics");
  w.StartArray();
  for (const auto& m : musics) writeMusic(w, m);
  w.EndArray();
  w.Key("users");
  w.StartArray();
  for (const auto& a : artists) writeArtist(w, a);
  w.EndArray();
  w.Key("game_setting");
  w.StartObject();
  member(w, "interstitial", setting.interstitial);
  w.Key("old_data");
  w.Bool(setting.oldData);
  w.EndObject();
  w.EndObject();
  // The text is complete only after the outermost EndObject. It is copied into a string because
  // the buffer is local.
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace content
