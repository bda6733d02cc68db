// CatalogueBench.cpp: reading a generated catalogue document (musics and 300 artists
// with kana readings) and building the browser tree from it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "data/ArtistInfo.h"
#include "data/CatalogueReader.h"
#include "data/MusicInfo.h"
#include "data/MusicNode.h"
#include "platform/NativeBridgeAndroid.h"

namespace {

// Builds one JSON catalogue from a fixed seed, then times turning it into the browser tree. The
// text is made before the loop, so generating it costs no measured time. Each iteration clears
// both shared stores, reads the document into them and rebuilds the tree, in that order.
constexpr int kArtists = 300;

// Deterministic choices (a fixed linear congruential generator).
struct Lcg {
  uint32_t state = 2024u;
  uint32_t next(uint32_t range) {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat after short periods, so they are dropped
    // before the remainder. The result is 0 to range - 1; range must not be 0.
    return (state >> 8) % range;
  }
};

// A reading of 2 to 6 hiragana (U+3042..U+3093, three bytes each).
std::string kana(Lcg& rng) {
  std::string text;
  const uint32_t length = 2 + rng.next(5);
  for (uint32_t i = 0; i < length; ++i) {
    // next(0x52) is at most 0x51, which makes U+3093 the last code reached.
    const uint32_t code = 0x3042 + rng.next(0x52);
    // Three-byte UTF-8: 0x3042 becomes E3 81 82.
    text += char(0xE0 | (code >> 12));
    text += char(0x80 | ((code >> 6) & 0x3F));
    text += char(0x80 | (code & 0x3F));
  }
  return text;
}

std::string makeCatalogue(int musics) {
  Lcg rng;
  std::string json = R"({"musics":[)";
  for (int i = 0; i < musics; ++i) {
    if (i) json += ',';
    const int id = 1000 + i;
    // user_id falls in 1 to 300, the same numbers the users list below gives its artists. Normal
    // levels run from 1 to 8 and hard ones from 6 to 15, so the two ranges overlap.
    json += R"({"id":)" + std::to_string(id) + R"(,"user_id":)" + std::to_string(1 + rng.next(kArtists)) +
            R"(,"title":"Music )" + std::to_string(id) + R"(","title_kana":")" + kana(rng) +
            R"(","artist_name":"Artist","level_normal":)" + std::to_string(1 + rng.next(8)) +
            R"(,"level_hard":)" + std::to_string(6 + rng.next(10)) + R"(,"new_order":)" +
            std::to_string(rng.next(50)) +
            R"(,"bpm":"150","comment":"A generated music.","hash_index":"i)" + std::to_string(id) +
            R"(","hash_image":"j)" + std::to_string(id) + R"(","hash_data":"d)" + std::to_string(id) +
            R"(","bf_key":"key)" + std::to_string(id) + R"(","md5":"0123456789abcdef0123456789abcdef",)" +
            R"("tweet_option":"#korumeli"})";
  }
  json += R"(],"users":[)";
  for (int a = 1; a <= kArtists; ++a) {
    if (a > 1) json += ',';
    json += R"({"artist_id":)" + std::to_string(a) + R"(,"artist_name":"Artist )" + std::to_string(a) +
            R"(","artist_name_kana":")" + kana(rng) +
            R"(","website_url":"https://example.com/","sns_url":"","hash_image":"a)" + std::to_string(a) +
            R"(","introduce":"Hello."})";
  }
  json += R"(],"game_setting":{"interstitial":3,"old_data":false}})";
  return json;
}

void BM_CatalogueLoad(benchmark::State& state) {
  NativeBridgeAndroid::setFileEnabled(false);
  const std::string document = makeCatalogue(int(state.range(0)));
  for (auto _ : state) {
    // Clearing is inside the timed loop, so its cost is part of the figure.
    MusicInfo::getInstance()->clear();
    ArtistInfo::getInstance()->clear();
    CatalogueReader::read(document);
    MusicNode::setup();
    benchmark::DoNotOptimize(MusicNode::getRootNode().get());
  }
  state.counters["bytes"] = double(document.size());
  // Empties the shared stores and rebuilds the tree, so a later benchmark in this process doesn't
  // start with these musics.
  MusicInfo::getInstance()->clear();
  ArtistInfo::getInstance()->clear();
  MusicNode::setup();
}

}  // namespace

BENCHMARK(BM_CatalogueLoad)->Arg(2000)->Unit(benchmark::kMillisecond);
