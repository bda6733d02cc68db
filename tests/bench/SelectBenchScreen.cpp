// SelectBenchScreen.cpp: the generated catalogue and the select screen of the benchmarks.
#include "SelectBenchScreen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "data/ArtistInfo.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "data/MusicSearch.h"
#include "library/LocalCatalogue.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "scenes/SelectScene.h"
#include "scenes/game/PlayData.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/WidgetDrawing.h"

namespace bench_support {

namespace {

// Fills the shared catalogue with generated artists and musics and runs the select screen over it.
// The constructor sets up the paths and the store, fills the catalogue and, when asked, starts a
// headless renderer; the destructor takes all this down again. open() and frame() are static and
// work on the one Director, so a SelectBenchScreen must be alive around them, and only one at a
// time. The random choices come from one generator with a fixed seed, so the same count gives the
// same catalogue.
constexpr int kArtists = 300;
constexpr int64_t kOrderEpochMs = 1577836800000;  // a local music's "new" order counts seconds from here

// A linear congruential generator that relies on uint32_t wrapping. The low 8 bits are dropped
// because they repeat with short periods. The range must not be zero, and results run from 0 to
// range - 1: the first state is 1310375810, shifted 5118655, so next(8) gives 7. An added or
// removed draw changes everything generated after it.
struct Lcg {
  uint32_t state = 7919u;
  uint32_t next(uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  }
};

// A word as it is shown, with its reading in kana; names and titles join both halves in step.
struct word_t {
  const char* text;
  const char* reading;
};

const word_t kLatin[] = {
    {"Star", "すたー"},     {"Light", "らいと"},    {"Dream", "どりーむ"},   {"Night", "ないと"},
    {"Blue", "ぶるー"},     {"Summer", "さまー"},   {"Rain", "れいん"},      {"Heart", "はーと"},
    {"Sky", "すかい"},      {"Fire", "ふぁいあ"},   {"Moon", "むーん"},      {"Shine", "しゃいん"},
    {"Echo", "えこー"},     {"Future", "ふゅーちゃー"}, {"Memory", "めもりー"}, {"Wings", "うぃんぐす"},
    {"Over", "おーばー"},   {"Rainbow", "れいんぼー"}, {"Ocean", "おーしゃん"}, {"Dreams", "どりーむす"},
    {"Love", "らぶ"},       {"Days", "でいず"},     {"Story", "すとーりー"},  {"Eternal", "えたーなる"},
};
const word_t kJapanese[] = {
    {"桜", "さくら"},     {"夜空", "よぞら"},   {"星", "ほし"},       {"恋", "こい"},
    {"花火", "はなび"},   {"未来", "みらい"},   {"約束", "やくそく"}, {"風", "かぜ"},
    {"月", "つき"},       {"夢", "ゆめ"},       {"雨", "あめ"},       {"光", "ひかり"},
    {"空", "そら"},       {"海", "うみ"},       {"心", "こころ"},     {"君", "きみ"},
    {"メロディ", "めろでぃ"}, {"ダンス", "だんす"}, {"ライト", "らいと"}, {"ワールド", "わーるど"},
    {"さよなら", "さよなら"}, {"ありがとう", "ありがとう"}, {"キラキラ", "きらきら"}, {"うた", "うた"},
};
// The empty entry joins two words directly, for one draw in four.
const word_t kJoins[] = {{"の", "の"}, {"と", "と"}, {"に", "に"}, {"", ""}};
const word_t kFamily[] = {{"青山", "あおやま"}, {"佐藤", "さとう"}, {"星野", "ほしの"},  {"月島", "つきしま"},
                          {"桜井", "さくらい"}, {"高橋", "たかはし"}, {"水瀬", "みなせ"}, {"白石", "しらいし"}};
const word_t kGiven[] = {{"葵", "あおい"}, {"蓮", "れん"}, {"陽菜", "ひな"}, {"奏", "かなで"},
                         {"凛", "りん"}, {"湊", "みなと"}, {"結衣", "ゆい"}, {"悠", "はるか"}};
// The empty entry stands twice, so half of the draws give no prefix.
const word_t kHandles[] = {{"DJ ", "でぃーじぇい "}, {"", ""}, {"MC ", "えむしー "}, {"", ""}};

// Taking the array by reference lets the compiler supply its length, so the index stays in range
// when a table grows.
template <size_t N>
const word_t& pick(Lcg& rng, const word_t (&words)[N]) {
  return words[rng.next(N)];
}

void addArtists(Lcg& rng) {
  for (int a = 1; a <= kArtists; ++a) {
    artist_info_t artist;
    artist.artist_id = a;
    if (a % 3 == 0) {  // a Latin handle
      const word_t& handle = pick(rng, kHandles);
      const word_t& word = pick(rng, kLatin);
      // The id ends the Latin name, as in "DJ Star3", but is left out of the reading.
      artist.artist_name = std::string(handle.text) + word.text + std::to_string(a);
      artist.artist_name_kana = std::string(handle.reading) + word.reading;
    } else {
      const word_t& family = pick(rng, kFamily);
      const word_t& given = pick(rng, kGiven);
      // Odd ids get the full-width space and even ids the plain one, while the reading has a plain
      // space in both cases. Eight family and eight given names cannot cover these 200 artists, so
      // some names repeat.
      artist.artist_name = std::string(family.text) + (a % 2 ? "\u3000" : " ") + given.text;
      artist.artist_name_kana = std::string(family.reading) + " " + given.reading;
    }
    ArtistInfo::getInstance()->addArtistInfo(&artist);
  }
}

// A title of one to three words: Latin, Japanese, or both; now and then in capitals,
// in full-width letters or with half-width katakana, as catalogues of many sources are.
void title(Lcg& rng, music_info_t& music) {
  // Of the ten values, 0 to 3 give Latin titles, 4 to 7 Japanese, 8 a mix and 9 an odd spelling.
  const uint32_t kind = rng.next(10);
  if (kind < 4) {
    // Each draw has its own statement, which fixes their order; inside one expression the compiler
    // could choose it, and the catalogue could differ between builds.
    const word_t& a = pick(rng, kLatin);
    const word_t& b = pick(rng, kLatin);
    music.title = std::string(a.text) + " " + b.text;
    music.title_kana = std::string(a.reading) + " " + b.reading;
    if (kind == 0) music.title += " (Remix)";
  } else if (kind < 8) {
    const word_t& a = pick(rng, kJapanese);
    const word_t& join = pick(rng, kJoins);
    const word_t& b = pick(rng, kJapanese);
    music.title = std::string(a.text) + join.text + b.text;
    music.title_kana = std::string(a.reading) + join.reading + b.reading;
  } else if (kind == 8) {
    const word_t& a = pick(rng, kJapanese);
    const word_t& b = pick(rng, kLatin);
    music.title = std::string(a.text) + " " + b.text;
    music.title_kana = std::string(a.reading) + " " + b.reading;
  } else {
    static const char* const kOdd[] = {"ＬＯＶＥ ＳＯＮＧ", "ﾒﾛﾃﾞｨ", "DREAM ON", "ｻｸﾗ ｻｸﾗ"};
    static const char* const kOddReading[] = {"らぶそんぐ", "めろでぃ", "どりーむおん", "さくらさくら"};
    // One index serves both tables, so they must keep the same order and length, and the 4 must
    // match.
    const uint32_t k = rng.next(4);
    music.title = kOdd[k];
    music.title_kana = kOddReading[k];
  }
}

}  // namespace

// Old joined musics and catalogue entries go first. Artists come before musics, because each music
// looks its artist up by id, and the node tree is set up last, when both kinds of music are in.
void fillBenchCatalogue(int count) {
  library::LocalCatalogue::dropJoined();
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  Lcg rng;
  addArtists(rng);
  std::vector<library::library_music_t> imported;
  for (int i = 0; i < count; ++i) {
    music_info_t music;
    // Gives 1 to kArtists, exactly the ids addArtists made, so the artist looked up below exists.
    music.user_id = 1 + static_cast<int32_t>(rng.next(kArtists));
    title(rng, music);
    const artist_info_t* artist = ArtistInfo::getInstance()->getInfo(music.user_id);
    music.level_normal = 1 + static_cast<int32_t>(rng.next(8));
    // Hard runs from 6 to 15 and normal from 1 to 8, drawn independently, so the two ranges
    // overlap.
    music.level_hard = 6 + static_cast<int32_t>(rng.next(10));
    const int32_t order = count - i;  // the first musics made lead "new", whatever the count
    if (i % 2) {  // every other music imported, its artist joined by name
      library::library_music_t local;
      local.id = library::FIRST_LOCAL_ID + i;
      local.title = music.title;
      local.titleReading = music.title_kana;
      local.artist = artist->artist_name;
      local.artistReading = artist->artist_name_kana;
      local.bpm = "150";
      // One second per step of order puts imported musics on the same scale as new_order: order
      // 100 is 100000 ms after the epoch.
      local.importedAtMs = kOrderEpochMs + int64_t{order} * 1000;
      for (const int difficulty : {1, 2}) {
        library::library_chart_t chart;
        chart.difficulty = difficulty;
        chart.level = difficulty == 1 ? music.level_normal : music.level_hard;
        local.charts.push_back(chart);
      }
      imported.push_back(std::move(local));
      continue;
    }
    // Only even i reach this line, so these ids run 1000, 1002, 1004 and on.
    music.id = 1000 + i;
    music.artist_name = artist->artist_name;
    music.new_order = order;
    music.bpm = "150";
    MusicInfo::getInstance()->addMusicInfo(&music);
  }
  library::LocalCatalogue::joinMusics(imported);
  MusicNode::setup();
}

SelectBenchScreen::SelectBenchScreen(int musics, bool drawn) {
  NativeBridgeAndroid::setFileEnabled(false);
  const std::string dir = testing_support::makeTempDir("bench_select");
  auto* files = engine::FileUtils::getInstance();
  files->setWritablePath(dir + "/");
  const std::string source = build_settings::SOURCE_RESOURCES_DIR, built = build_settings::BUILD_RESOURCES_DIR;
  files->setSearchPaths({source + "/", source + "/res/", built + "/", built + "/res/"});
  engine::KeyValueStore::getInstance()->open(dir + "/store.db");
  fillBenchCatalogue(musics);
  engine::RendererConfig config;
  config.headless = true;
  // The renderer is not started when drawn is false. If its start fails, _drawn is false too, so a
  // caller that needs drawing must check drawn().
  _drawn = drawn && _renderer.init(config);
  if (_drawn) {
    engine::WidgetDrawing::install(_drawer);
    _drawer.install(*engine::Director::getInstance());
  }
}

// The scene is ended and the pool drained while the drawer and renderer are still up. The
// catalogue is emptied next, and MusicNode::setup() then rebuilds the tree from what is left.
SelectBenchScreen::~SelectBenchScreen() {
  engine::Director::getInstance()->end();
  engine::AutoreleasePool::getInstance().drain();
  if (_drawn) {
    _drawer.uninstall();
    _renderer.shutdown();
  }
  PlayData::releaseInstance();
  library::LocalCatalogue::dropJoined();
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  MusicSearch::releaseInstance();
  MusicNode::setup();
  testing_support::resetEngine();  // the store, the search paths and the dispatcher as new
}

// The path goes into PlayData before the scene is created, as createScene takes no argument for
// it. One frame is run before returning, so its cost is part of any timed open. Returns null when
// no scene could be made.
SelectScene* SelectBenchScreen::open(const std::string& path) {
  PlayData::getInstance()->setBrowserPath(path);
  engine::Scene* scene = SelectScene::createScene();
  if (!scene) return nullptr;
  auto* director = engine::Director::getInstance();
  if (director->getRunningScene())
    director->replaceScene(scene);
  else
    director->runWithScene(scene);
  frame();
  return SelectScene::s_instance;
}

// The step is a fixed sixtieth of a second, whatever time really passed, so scrolling advances
// alike on fast and slow machines.
void SelectBenchScreen::frame() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }

}  // namespace bench_support
