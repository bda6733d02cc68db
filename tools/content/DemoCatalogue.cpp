// DemoCatalogue.cpp: the fixed names of the demo tree.
#include "DemoCatalogue.h"

namespace content {

namespace {

// Holds the hand-written artists and musics and assembles a catalogue of the requested size from
// them. Musics are taken from the table in order, and past its end they are generated from their
// index alone, so the same count gives the same catalogue. The full artist list is copied whatever
// the count.
const std::vector<DemoArtist> kArtists = {
    {1, "星野ミライ", "ほしのみらい", "きらきらのシンセポップを作る架空のアーティスト。", "https://korumeli.example/artists/mirai/",
     "https://twitter.com/korumeli_mirai_demo", StyleKind::SynthPop, "stars"},
    {2, "黒猫ドライブ", "くろねこどらいぶ", "夜の高速道路を走るような速いビート。", "https://korumeli.example/artists/kuroneko/",
     "https://www.facebook.com/korumeli.kuroneko.demo", StyleKind::Eurobeat, "cat"},
    {3, "月白オーケストラ", "つきしろおーけすとら", "ゆったりしたバラードとピアノの響き。", "https://korumeli.example/artists/tsukishiro/",
     "https://korumeli.example/social/tsukishiro", StyleKind::Ballad, "moon"},
    {4, "ピコピコ工房", "ぴこぴここうぼう", "懐かしい8ビットの音で遊ぶ工房。", "", "https://twitter.com/korumeli_pico_demo",
     StyleKind::Chiptune, "pixels"},
};

// Interleaved by artist, so a short tree (--musics 2) still has two styles.
const std::vector<DemoMusic> kMusics = {
    {101, 1, "星降る交差点", "ほしふるこうさてん", "夜空から星が降ってくる交差点のうた。", "#星降る交差点", false},
    {201, 2, "ミッドナイト・ハイウェイ", "みっどないとはいうぇい", "アクセル全開の深夜ドライブ。", "#深夜ドライブ", false},
    {301, 3, "月あかりの庭", "つきあかりのにわ", "静かな庭に月の光が満ちていく。", "", false},
    {401, 4, "ドット絵の冒険", "どっとえのぼうけん", "8ビットの勇者が旅に出る。", "", true},
    {102, 1, "ミライ・シグナル", "みらいしぐなる", "未来からの信号を受け取ったら、走り出そう。", "", false},
    {202, 2, "黒い稲妻", "くろいいなずま", "稲妻のような十六分の連打に注意。", "", true},
    {302, 3, "雪どけのワルツ", "ゆきどけのわるつ", "春を待つやさしい旋律。", "#雪どけ", false},
    {402, 4, "あおいろピコピコ", "あおいろぴこぴこ", "青いピクセルが跳ねまわるチップチューン。", "", false},
};

const char* kExtraKana[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ"};

}  // namespace

DemoCatalogue makeDemoCatalogue(int musicCount) {
  DemoCatalogue c;
  c.artists = kArtists;
  // A count of zero or less leaves the music list empty.
  for (int i = 0; i < musicCount; ++i) {
    if (i < static_cast<int>(kMusics.size())) {
      c.musics.push_back(kMusics[static_cast<size_t>(i)]);
      continue;
    }
    // For i = 8, n is 9: the id is 1009, the artist is 1 + 8 % 4 = 1, the ninth kana is used and
    // the tempo stays constant, as 8 % 3 is 2. Generated ids begin at 1009, clear of the table's
    // 101 to 402. The 4 and the 10 must follow the sizes of the artist and kana tables, and artist
    // ids must run from 1 without gaps.
    const int n = i + 1;
    const std::string kana = kExtraKana[i % 10];
    DemoMusic m{1000 + n, 1 + i % 4, kana + "のうた No." + std::to_string(n), kana + "のうた" + std::to_string(n),
                "デモ用に作られた追加の曲です。", "", i % 3 == 0};
    c.musics.push_back(m);
  }
  return c;
}

}  // namespace content
