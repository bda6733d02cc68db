// LocalizationTest.cpp: the texts in Japanese and in English from the build's catalogue,
// the language a desktop's locale asks for, and catalogues that are damaged or whose
// formats do not match their Japanese texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Localization.h"
#include "platform/MoCatalogue.h"
#include "support/ScopedEnv.h"
#include "support/TestPaths.h"

using testing_support::ScopedEnv;

namespace {

// A .mo file as msgfmt lays it out (header, two string tables, no hash table), in
// either byte order, from (msgid, msgstr) pairs sorted by msgid.
std::string moFile(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian = false) {
  std::sort(entries.begin(), entries.end());
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(bigEndian ? v >> (8 * (3 - i)) : v >> (8 * i));
  };
  const auto n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t data = translations + 8 * n;
  std::string strings;
  std::vector<std::pair<uint32_t, uint32_t>> placesO, placesT;
  for (const auto& [id, text] : entries) {
    placesO.emplace_back(static_cast<uint32_t>(id.size()), data + static_cast<uint32_t>(strings.size()));
    strings += id + '\0';
  }
  for (const auto& [id, text] : entries) {
    placesT.emplace_back(static_cast<uint32_t>(text.size()), data + static_cast<uint32_t>(strings.size()));
    strings += text + '\0';
  }
  for (uint32_t v : {MoCatalogue::MAGIC, 0u, n, originals, translations, 0u, 0u}) word(v);
  for (const auto& [length, offset] : placesO) word(length), word(offset);
  for (const auto& [length, offset] : placesT) word(length), word(offset);
  return out + strings;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class LocalizationTest : public ::testing::Test {
 protected:
  void TearDown() override { Localization::releaseInstance(); }
  static Localization* l10n() { return Localization::getInstance(); }
};

}  // namespace

// The build's catalogue, through the same look-up as the screens: Japanese is the text
// itself; English comes from po/en.po, formats included.
TEST_F(LocalizationTest, TextsInBothLanguagesFromTheBuildsCatalogue) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"設定", "Settings"},
      {"データ修復", "Data repair"},
      {"データ修復が完了しました。", "Data repair has finished."},
      {"楽曲データを取得できませんでした。\n通信環境をご確認のうえ、再試行してください。",
       "The song data could not be fetched.\nPlease check your connection and retry."},
      {"%lu曲", "%lu songs"},
      {"オフラインで遊ぶ", "Play offline"},
      {"言語", "Language"},
      {"星降る交差点", "星降る交差点"},  // a content name: no entry, shown as it is
      {"", ""},
  };
  EXPECT_TRUE(l10n()->isJapanese());
  for (const auto& [japanese, english] : cases) EXPECT_EQ(tr(japanese), japanese);
  ASSERT_TRUE(l10n()->setLanguage(Localization::ENGLISH)) << l10n()->cataloguePath("en");
  for (const auto& [japanese, english] : cases) EXPECT_EQ(tr(japanese), english) << japanese;
  ASSERT_TRUE(l10n()->setLanguage(Localization::JAPANESE));
  EXPECT_EQ(tr("設定"), "設定");
}

// LANGUAGE (GNU's list, first entry) before LC_ALL, LC_MESSAGES and LANG, of which the
// first set decides; "system" gives Japanese for ja, a language with a catalogue as
// itself, and English for everything else.
TEST_F(LocalizationTest, TheSystemChoiceFollowsTheDesktopsLocale) {
  const std::string dir = testing_support::makeTempDir("l10n-locale");
  writeFile(dir + "/fr/LC_MESSAGES/korumeli.mo", moFile({{"設定", "Réglages"}}));
  l10n()->setCatalogueDir(dir);
  struct Case {
    const char *language, *all, *messages, *lang, *desktop, *resolved;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja", "ja"},
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "", "en"},
      {nullptr, nullptr, nullptr, nullptr, "", "en"},
      {nullptr, nullptr, nullptr, "POSIX", "", "en"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de", "en"},  // no German catalogue
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr", "fr"},
      {nullptr, "ja_JP.UTF-8", nullptr, "en_US.UTF-8", "ja", "ja"},
      {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ja", "ja"},
      {nullptr, "", "en_US.UTF-8", "ja_JP.UTF-8", "en", "en"},  // an empty LC_ALL counts as unset
      {"ja:en", "en_US.UTF-8", nullptr, nullptr, "ja", "ja"},
      {"", "en_US.UTF-8", nullptr, nullptr, "en", "en"},
      {nullptr, "C", nullptr, "ja_JP.UTF-8", "", "en"},  // the first set decides, "C" too
      {"C", nullptr, nullptr, "ja_JP.UTF-8", "ja", "ja"},  // a LANGUAGE naming none is passed over
  };
  for (const Case& c : cases) {
    ScopedEnv language("LANGUAGE", c.language), all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
        lang("LANG", c.lang);
    const std::string label = std::string(c.language ? c.language : "-") + " " + (c.all ? c.all : "-") + " " +
                              (c.messages ? c.messages : "-") + " " + (c.lang ? c.lang : "-");
    EXPECT_EQ(Localization::desktopLanguage(), c.desktop) << label;
    EXPECT_EQ(l10n()->resolve(Localization::SYSTEM), c.resolved) << label;
    EXPECT_EQ(l10n()->resolve("ja"), "ja") << label;  // an explicit choice is not the desktop's
  }
  ASSERT_TRUE(l10n()->choose("fr"));
  EXPECT_EQ(tr("設定"), "Réglages");
}

// A translation is used only when its printf conversions are the Japanese text's: one
// that reads other arguments would break (or crash) the formatted line.
TEST_F(LocalizationTest, FormsWithOtherConversionsAreRefused) {
  const std::string dir = testing_support::makeTempDir("l10n-formats");
  writeFile(dir + "/xx/LC_MESSAGES/korumeli.mo",
            moFile({{"%d 譜面を取り込みました。", "%s charts"},
                    {"%lu曲", "%u songs"},
                    {"取り込み中 %zu/%zu", "Importing %zu of %zu"},
                    {"タップ %d / %d", "%d taps"},
                    {"「%s」を削除", "Remove %s (100%%)"},
                    {"設定", "Settings %n"}}));
  l10n()->setCatalogueDir(dir);
  ASSERT_TRUE(l10n()->setLanguage("xx"));
  EXPECT_EQ(tr("%d 譜面を取り込みました。"), "%d 譜面を取り込みました。");
  EXPECT_EQ(tr("%lu曲"), "%lu曲");  // the size of the argument counts too
  EXPECT_EQ(tr("取り込み中 %zu/%zu"), "Importing %zu of %zu");
  EXPECT_EQ(tr("タップ %d / %d"), "タップ %d / %d");
  EXPECT_EQ(tr("「%s」を削除"), "Remove %s (100%%)");
  EXPECT_EQ(tr("設定"), "設定");
}

// Damaged files: every cut of a good file, a wrong magic, tables or strings that point
// past the end, an absurd count. None crashes; none gives a translation it does not hold.
TEST_F(LocalizationTest, DamagedCataloguesGiveNoEntriesAndNeverCrash) {
  const std::string good = moFile({{"はい", "Yes"}, {"いいえ", "No"}, {"閉じる", "Close"}});
  MoCatalogue catalogue;
  ASSERT_TRUE(catalogue.parse(good));
  EXPECT_EQ(catalogue.size(), 3u);
  ASSERT_NE(catalogue.find("はい"), nullptr);
  EXPECT_EQ(*catalogue.find("はい"), "Yes");
  MoCatalogue big;  // written on a big-endian machine
  ASSERT_TRUE(big.parse(moFile({{"はい", "Yes"}}, true)));
  EXPECT_EQ(*big.find("はい"), "Yes");

  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(catalogue.parse(std::string_view(good).substr(0, cut))) << cut;
    EXPECT_EQ(catalogue.size(), 0u) << cut;
  }
  auto patched = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  for (const std::string& bytes : {patched(0, 0x12345678u), patched(8, 0x7fffffffu), patched(12, 0xfffffff0u),
                                   patched(16, 0xfffffff0u), patched(28, 0xffffffffu), patched(32, 0xfffffff0u),
                                   patched(4, 0x00020000u)}) {
    EXPECT_FALSE(catalogue.parse(bytes));
    EXPECT_EQ(catalogue.find("はい"), nullptr);
  }

  const std::string dir = testing_support::makeTempDir("l10n-damaged");
  writeFile(dir + "/en/LC_MESSAGES/korumeli.mo", good.substr(0, good.size() / 2));
  l10n()->setCatalogueDir(dir);
  EXPECT_FALSE(l10n()->setLanguage(Localization::ENGLISH));
  EXPECT_TRUE(l10n()->isJapanese());  // stays readable in Japanese
  EXPECT_EQ(tr("はい"), "はい");
  EXPECT_FALSE(l10n()->setLanguage("../en"));  // a code is never a path
  EXPECT_FALSE(l10n()->setLanguage("zz"));     // no catalogue at all
  EXPECT_TRUE(l10n()->isJapanese());
}
