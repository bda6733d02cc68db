// LibraryImporterTest.cpp: sets of our own making into the library: an .osz with MP3
// audio, two 7-key charts, a 4-key one, a background and two hostile entries; its
// re-import, its dry run, the ways bad input fails, folders, larger sets, the start-up
// scan of the import folder, and the play's way back to the files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/Log.h"
#include "library/DryRunPrinter.h"
#include "library/ImportFolderScan.h"
#include "library/LibraryImporter.h"
#include "library/LibraryMusicLoader.h"
#include "library/LocalLibrary.h"
#include "library/OsuChartReader.h"
#include "platform/ZipReader.h"
#include "sound/SoundFileDecoder.h"
#include "support/ChartSetMaker.h"
#include "support/TestPaths.h"
#include "support/WavImage.h"

namespace fs = std::filesystem;
using namespace testing_support;
using library::LibraryImporter;
using library::LibraryIndex;

namespace {

// Used both to make the MP3 and to check the imported length, so the two cannot drift apart.
constexpr int kToneSeconds = 5;
// These must match the entry names inside the test set exactly: they are compared with skip lines
// and stored file names, and one test reads the entries back from the archive by them.
const char* const kEasy = "Korumeli Tests - Harbour Tone (Easy).osu";
const char* const kHard = "Korumeli Tests - Harbour Tone (Hard).osu";
const char* const kFour = "Korumeli Tests - Harbour Tone (4K).osu";

// The lines an import says, as the subcommand would print them.
class Recorder : public library::ImportListener {
 public:
  void imported(int32_t id, int difficulty, const std::string& chart, bool already) override {
    // The tests compare whole lines, so the wording and the single spaces here are part of what
    // they expect. For a first import the Easy chart gives "imported <id> 1 Easy".
    lines.push_back(std::string(already ? "already " : "imported ") + std::to_string(id) + " " +
                    std::to_string(difficulty) + " " + chart);
  }
  void skipped(const std::string& file, const std::string& reason) override {
    lines.push_back("skip " + file + ": " + reason);
  }
  void dryRun(const std::string& text) override { dryRuns.push_back(text); }
  // Filled in the order of the calls and without a lock, so the importer has to make its calls one
  // at a time, even when it prepares sets on several threads. Lines pile up over several runs
  // until a test clears them.
  std::vector<std::string> lines;
  std::vector<std::string> dryRuns;
};

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Lets a test name a path in folders that do not exist yet, such as in/B/deeper.
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

// Every file under root, relative to it.
std::vector<std::string> filesUnder(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  // A directory iterator gives its entries in no set order; sorting lets a caller compare the
  // result with a literal list.
  std::sort(files.begin(), files.end());
  return files;
}

class LibraryImporterTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the audio is encoded a single time. The tests share both
  // byte vectors and must leave them unchanged; one that needs writable bytes takes a copy.
  static void SetUpTestSuite() {
    const std::string work = makeTempDir("library-set");
    mp3 = makeToneMp3(work, kToneSeconds);
    testSet = makeTestSet(mp3);
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can take the audio,
    // the set and an open index for granted.
    ASSERT_FALSE(mp3.empty()) << "lame is needed to make the MP3 audio";
    ASSERT_FALSE(testSet.empty());
    // Several tests feed in input that fails. The switch is global to the process, so TearDown
    // turns it back; googletest calls TearDown even when SetUp failed.
    engine::setLogQuiet(true);
    // A new root for each test holds the archives under in/ and the library under data/, so ids
    // and files start from nothing every time.
    root = makeTempDir("library-import");
    dataDir = root + "/data";
    ASSERT_TRUE(index.open(dataDir));
  }
  void TearDown() override { engine::setLogQuiet(false); }

  std::string putArchive(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = root + "/in/" + name;
    writeBytes(path, bytes);
    return path;
  }

  // Each call makes a new importer, so what one run knows of an earlier one comes from the index
  // and the files on disk. The recorder is shared by the calls and keeps growing. A dry run gets
  // no index at all.
  library::import_summary_t run(const std::vector<std::string>& paths, LibraryImporter::options_t options = {}) {
    LibraryImporter importer(options.dryRun ? nullptr : &index, options, &recorder);
    return importer.importPaths(paths);
  }

  static std::vector<uint8_t> mp3;
  static std::vector<uint8_t> testSet;
  std::string root;
  std::string dataDir;
  LibraryIndex index;
  Recorder recorder;
};

std::vector<uint8_t> LibraryImporterTest::mp3;
std::vector<uint8_t> LibraryImporterTest::testSet;

}  // namespace

TEST_F(LibraryImporterTest, TheSevenKeyChartsImportAndNothingElseGetsIn) {
  const std::string archive = putArchive("Harbour Tone.osz", testSet);
  const auto summary = run({archive});
  EXPECT_EQ(summary.importedCharts, 2);
  const std::string id = std::to_string(library::FIRST_LOCAL_ID);
  // The whole list is compared, so the order counts too: unsafe names first, then the four-key
  // chart, then the imported charts with the easier one on difficulty 1. The first music in an
  // empty library takes FIRST_LOCAL_ID.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                "skip ../escape.txt: unsafe path",
                                "skip /absolute.txt: unsafe path",
                                "skip " + std::string(kFour) + ": keys=4",
                                "imported " + id + " 1 Easy",
                                "imported " + id + " 2 Hard",
                            }));

  const auto musics = index.listMusics();
  ASSERT_EQ(musics.size(), 1u);
  const auto music = *index.getMusic(musics[0].id);
  EXPECT_EQ(music.title, "Harbour Tone");
  EXPECT_EQ(music.artist, "Korumeli Tests");
  EXPECT_EQ(music.sourceName, "Harbour Tone.osz");
  EXPECT_EQ(music.bpm, "120");
  EXPECT_EQ(music.previewMs, 1500);
  // MP3 audio is coded in whole frames, so the decoded length need not be exactly 5000 ms; 4940 to
  // 5060 passes.
  EXPECT_NEAR(static_cast<double>(music.lengthMs), kToneSeconds * 1000.0, 60.0);
  EXPECT_EQ(music.chart(1)->fileName, kEasy);
  EXPECT_EQ(music.chart(1)->noteCount, 8);
  EXPECT_EQ(music.chart(2)->fileName, kHard);
  EXPECT_EQ(music.chart(2)->noteCount, 24);
  EXPECT_LT(music.chart(1)->level, music.chart(2)->level);
  // Only what a play needs is kept: the two charts and the audio, and the jacket made.
  EXPECT_EQ(music.files, (std::vector<std::string>{kEasy, kHard, "song.mp3"}));
  // The jacket is loaded as a picture, which proves more than that a file exists. The surface
  // belongs to the test and is freed by hand.
  SDL_Surface* jacket = IMG_Load(music.jacketFile.c_str());
  ASSERT_TRUE(jacket);
  EXPECT_EQ(jacket->w, 400);
  SDL_FreeSurface(jacket);

  // Nothing escaped: the root holds the archive and the data directory's files alone.
  for (const std::string& file : filesUnder(root)) {
    // The prefixes catch a file written elsewhere below the root, and the name searches catch a
    // hostile entry that was renamed into an allowed folder. A .staging- name would be a leftover
    // of an unfinished import.
    EXPECT_TRUE(file.starts_with("in/") || file.starts_with("data/")) << file;
    EXPECT_EQ(file.find("escape"), std::string::npos) << file;
    EXPECT_EQ(file.find("absolute"), std::string::npos) << file;
    EXPECT_EQ(file.find(".staging-"), std::string::npos) << file;
  }
  // The walk above sees nothing outside the root, so the folder one level up is looked at
  // separately.
  EXPECT_FALSE(fs::exists(fs::path(root).parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(dataDir + "/escape.txt"));
}

TEST_F(LibraryImporterTest, TheSameSetAgainKeepsItsIdAndChangesNothing) {
  run({putArchive("first.osz", testSet)});
  const auto before = index.listMusics();
  ASSERT_EQ(before.size(), 1u);
  // The struct keyword is needed because the function stat hides the type of the same name.
  struct stat jacketBefore {};
  ASSERT_EQ(stat(before[0].jacketFile.c_str(), &jacketBefore), 0);
  recorder.lines.clear();

  // The same charts under another archive name.
  const auto summary = run({putArchive("renamed copy.osz", testSet)});
  EXPECT_EQ(summary.importedCharts, 0);
  EXPECT_EQ(summary.alreadyCharts, 2);
  EXPECT_TRUE(summary.anything());
  const std::string id = std::to_string(before[0].id);
  // The set's skip lines are said again in the second run, so the two charts are looked up from
  // the end of the list.
  EXPECT_EQ(recorder.lines.back(), "already " + id + " 2 Hard");
  EXPECT_EQ(recorder.lines[recorder.lines.size() - 2], "already " + id + " 1 Easy");
  const auto after = index.listMusics();
  ASSERT_EQ(after.size(), 1u);
  // The music keeps the name of the archive it first came from, not that of the renamed copy.
  EXPECT_EQ(after[0].sourceName, "first.osz");
  struct stat jacketAfter {};
  ASSERT_EQ(stat(after[0].jacketFile.c_str(), &jacketAfter), 0);
  // The same inode number shows that the jacket was left in place; a new file moved over the old
  // one would normally have another number.
  EXPECT_EQ(jacketAfter.st_ino, jacketBefore.st_ino);

  // A music whose folder was deleted by hand is imported again under its id.
  fs::remove_all(after[0].folder);
  recorder.lines.clear();
  EXPECT_EQ(run({putArchive("again.osz", testSet)}).importedCharts, 2);
  EXPECT_EQ(recorder.lines.back(), "imported " + id + " 2 Hard");
  EXPECT_TRUE(fs::is_regular_file(after[0].jacketFile));
}

TEST_F(LibraryImporterTest, ADryRunPrintsTheChartsAndWritesNothing) {
  const std::string archive = putArchive("set.osz", testSet);
  LibraryImporter::options_t options;
  options.dryRun = true;
  // Built by hand and not through run(), because the same importer is used a second time at the
  // end of the test.
  LibraryImporter importer(nullptr, options, &recorder);
  const auto summary = importer.importPaths({archive});
  EXPECT_EQ(summary.dryRunCharts, 2);
  ASSERT_EQ(recorder.dryRuns.size(), 2u);
  // The text is the dry-run printer's for each chart as its reader reads it, easier first.
  auto zip = engine::ZipReader::create(testSet);
  ASSERT_TRUE(zip);
  // The expected text is worked out from the archive itself. This ties the dry run to the reader
  // and the printer, while the fixed strings after the loop catch a mistake that both sides would
  // share.
  for (const auto& [text, file] : {std::pair{recorder.dryRuns[0], kEasy}, std::pair{recorder.dryRuns[1], kHard}}) {
    std::vector<uint8_t> entry;
    ASSERT_TRUE(zip->readEntry(file, entry));
    const auto read = library::OsuChartReader::read(std::string(entry.begin(), entry.end()), file);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(text, library::DryRunPrinter::print(read.music.charts[0]));
  }
  EXPECT_NE(recorder.dryRuns[0].find("difficulty=Easy objects=8\n"), std::string::npos);
  EXPECT_NE(recorder.dryRuns[0].find("note time=3500 lane=3 kind=long end=3900\n"), std::string::npos);
  EXPECT_NE(recorder.dryRuns[1].find("difficulty=Hard objects=24\n"), std::string::npos);
  EXPECT_EQ(std::count(recorder.lines.begin(), recorder.lines.end(), "skip " + std::string(kFour) + ": keys=4"), 1);
  // SetUp has already created the data directory, so its presence would prove nothing. The index
  // is closed, the directory removed and the dry run repeated: if the directory is back
  // afterwards, the dry run wrote something.
  index.close();
  fs::remove_all(dataDir);
  importer.importPaths({archive});
  EXPECT_FALSE(fs::exists(dataDir));
}

TEST_F(LibraryImporterTest, BadInputFailsWithItsReasonAndChangesNothing) {
  mania_chart_t chart;
  chart.notes = walkingNotes(10, 500, 250);
  const auto osu = bytesOf(maniaText(chart));
  mania_chart_t fourKeys = chart;
  fourKeys.keys = 4;
  // Half of the archive still begins like a zip file but has lost the central directory, which the
  // format keeps at the end. So the expected reason is a damaged archive and not "not a zip
  // archive".
  std::vector<uint8_t> cut(testSet.begin(), testSet.begin() + static_cast<ptrdiff_t>(testSet.size() / 2));
  cut[cut.size() - 1] ^= 0xFF;
  LibraryImporter::options_t fewEntries;
  // The test set has seven entries: three charts, the audio, the background and the two hostile
  // names. A limit of 3 is therefore passed by the count alone.
  fewEntries.limits.maxEntries = 3;
  LibraryImporter::options_t smallEntries;
  // 64 << 10 is 65536 bytes, a limit for one entry. The case relies on the test set having an
  // entry larger than that.
  smallEntries.limits.maxEntryBytes = 64 << 10;
  LibraryImporter::options_t smallTotal;
  // 1 << 20 is 1 MiB for all entries together. The 4 MiB of zeros in zeros.bin pass it on their
  // own, and the limit is on the expanded size, not on the size of the archive.
  smallTotal.limits.maxTotalBytes = 1 << 20;

  struct bad_case_t {
    const char* what;
    std::vector<uint8_t> archive;
    LibraryImporter::options_t options;
    const char* reason;
  };
  const bad_case_t cases[] = {
      {"missing audio", makeZip({{"a.osu", osu}}), {}, "missing audio song.mp3"},
      {"audio that is not audio", makeZip({{"a.osu", osu}, {"song.mp3", bytesOf("ID3 but no frames")}}), {},
       "audio song.mp3 does not decode"},
      {"not an archive", bytesOf("osu file format v14\n"), {}, "not a zip archive"},
      {"a damaged archive", cut, {}, "damaged zip archive"},
      {"more entries than allowed", testSet, fewEntries, "archive has 7 entries, more than 3"},
      {"an entry too large", testSet, smallEntries, "expands to"},
      {"too large inflated", makeZip({{"a.osu", osu}, {"song.mp3", mp3}, {"zeros.bin", std::vector<uint8_t>(4 << 20)}}),
       smallTotal, "archive expands to more than 1 MiB"},
      {"no playable chart", makeZip({{"a.osu", bytesOf(maniaText(fourKeys))}, {"song.mp3", mp3}}), {},
       "no playable chart"},
      {"no chart at all", makeZip({{"song.mp3", mp3}}), {}, "no chart files (.osz, .osu, .bms, .bme, .bml, .sm, .ssc) in bad.osz"},
  };
  // All cases share one index and one archive name. The library must be empty after each of them,
  // so a case that left something behind fails at once and is named by c.what. The last reason
  // quotes bad.osz, so the name here must stay the same.
  for (const bad_case_t& c : cases) {
    recorder.lines.clear();
    const auto summary = run({putArchive("bad.osz", c.archive)}, c.options);
    EXPECT_FALSE(summary.anything()) << c.what;
    // Not retryable: the reason lies in the input itself, and the same bytes would fail the same
    // way again.
    EXPECT_FALSE(summary.retryable) << c.what;
    // A part of the message is enough, so a reason such as "expands to" can leave out sizes that
    // depend on the encoded audio.
    EXPECT_NE(summary.firstFailure.find(c.reason), std::string::npos) << c.what << ": " << summary.firstFailure;
    EXPECT_TRUE(index.listMusics().empty()) << c.what;
    EXPECT_TRUE(fs::is_empty(dataDir + "/library")) << c.what;
  }
}

TEST_F(LibraryImporterTest, MoreThanTwoChartsMakeMusicsOfConsecutivePairs) {
  std::vector<zip_entry_t> entries{{"song.mp3", mp3}};
  // The order Hard, Easy, Normal differs from the expected one, so the pairs must come from
  // sorting and not from the archive. Integer division gives steps of 100, 500 and 214 ms, which
  // spreads 30, 6 and 14 notes over about the same three seconds.
  for (const auto& [version, count] : {std::pair{"Hard", 30}, std::pair{"Easy", 6}, std::pair{"Normal", 14}}) {
    mania_chart_t chart;
    chart.version = version;
    chart.notes = walkingNotes(count, 500, 3000 / count);
    entries.push_back({std::string(version) + ".osu", bytesOf(maniaText(chart))});
  }
  run({putArchive("three.osz", makeZip(entries))});
  const auto musics = index.listMusics();
  ASSERT_EQ(musics.size(), 2u);
  EXPECT_EQ(musics[0].title, "Harbour Tone [Easy / Normal]");
  EXPECT_EQ(musics[0].chart(1)->difficultyName, "Easy");
  EXPECT_EQ(musics[0].chart(2)->difficultyName, "Normal");
  EXPECT_EQ(musics[1].title, "Harbour Tone [Hard]");
  EXPECT_EQ(musics[1].chart(1)->difficultyName, "Hard");
  // A music with a single chart has it on difficulty 1, and asking for the other gives null.
  EXPECT_EQ(musics[1].chart(2), nullptr);
  // One audio file on disk under two names.
  struct stat first {}, second {};
  ASSERT_EQ(stat((musics[0].filesFolder() + "song.mp3").c_str(), &first), 0);
  ASSERT_EQ(stat((musics[1].filesFolder() + "song.mp3").c_str(), &second), 0);
  // Equal inode numbers mean two names for one file, so a second music of the same set costs no
  // second copy of the audio.
  EXPECT_EQ(first.st_ino, second.st_ino);
}

TEST_F(LibraryImporterTest, FoldersAreSearchedAndTheirChartsNameFilesOnlyInsideThem) {
  mania_chart_t chart;
  chart.notes = walkingNotes(10, 500, 250);
  const std::string in = root + "/in";
  // A: the chart names "Song.MP3" for the file "song.mp3", as sets made on Windows do.
  chart.title = "Case";
  // The stored audioFile is expected to be song.mp3, the name on disk, and not the spelling in the
  // chart.
  chart.audio = "Song.MP3";
  writeBytes(in + "/A/chart.osu", bytesOf(maniaText(chart)));
  writeBytes(in + "/A/song.mp3", mp3);
  // B: the chart climbs out of its folder for its audio.
  chart.title = "Climb";
  // The file B/song.mp3 does exist, so the "missing audio" expected for this chart comes from the
  // path leaving the chart's folder.
  chart.audio = "../song.mp3";
  writeBytes(in + "/B/deeper/chart.osu", bytesOf(maniaText(chart)));
  writeBytes(in + "/B/song.mp3", mp3);
  // C: its audio is a link to a file outside the folder.
  chart.title = "Link";
  chart.audio = "link.mp3";
  writeBytes(in + "/C/chart.osu", bytesOf(maniaText(chart)));
  writeBytes(root + "/outside.mp3", mp3);
  // The link's target exists and holds good audio, so the chart would import if links out of the
  // folder were followed.
  fs::create_symlink(root + "/outside.mp3", in + "/C/link.mp3");

  const auto summary = run({in});
  EXPECT_EQ(summary.importedCharts, 1);
  const auto musics = index.listMusics();
  ASSERT_EQ(musics.size(), 1u);
  EXPECT_EQ(musics[0].title, "Case");
  EXPECT_EQ(musics[0].audioFile, "song.mp3");
  // Whole lines are compared, including the path: B's chart is named from inside B, as
  // deeper/chart.osu, while C's is named from the searched folder, as C/chart.osu.
  EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "skip deeper/chart.osu: missing audio ../song.mp3"),
            recorder.lines.end());
  EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "skip C/chart.osu: missing audio link.mp3"),
            recorder.lines.end());
}

TEST_F(LibraryImporterTest, APlayReadsTheImportedMusicBackWithItsLeadIn) {
  mania_chart_t easy;
  easy.version = "Easy";
  easy.leadInMs = 1500;
  easy.notes = walkingNotes(6, 0, 500);
  easy.notes.push_back({3200, 2, 3700});
  // Copied after the lead-in is set, so both charts ask for 1500 ms. The notes are then replaced
  // as a whole, which also drops the long note: hard has 20 plain ones.
  mania_chart_t hard = easy;
  hard.version = "Hard";
  hard.notes = walkingNotes(20, 0, 150);
  run({putArchive("lead-in.osz", makeZip({{"e.osu", bytesOf(maniaText(easy))},
                                          {"h.osu", bytesOf(maniaText(hard))},
                                          {"song.mp3", mp3}}))});
  const auto listed = index.listMusics();
  ASSERT_EQ(listed.size(), 1u);
  const library::library_music_t& music = listed[0];
  EXPECT_EQ(music.leadInMs, 1500);
  EXPECT_EQ(music.previewMs, music.lengthMs * 3 / 10);  // no PreviewTime: 30 % in

  std::string error;
  auto chart = library::LibraryMusicLoader::loadChart(music, &error);
  ASSERT_TRUE(chart) << error;
  // Six plain notes and one long note: 6 + 2 = 8.
  EXPECT_EQ(chart->getNoteNum(DIFFICULTY_NORMAL), 8);  // a long note counts twice
  EXPECT_EQ(chart->getNoteNum(DIFFICULTY_HARD), 20);
  // The first note is at 0 in the file and moves to 0 + 1500 by the lead-in. The audio below gets
  // the same 1500 ms in front, which keeps notes and sound together.
  EXPECT_EQ(SequenceData::valueOf((**chart->getEventList(DIFFICULTY_NORMAL)).front(), SEQ_VALUE_TIME), 1500);
  auto audio = library::LibraryMusicLoader::loadAudio(music, &error);
  ASSERT_TRUE(audio) << error;
  // The decoder is given a copy, so the bytes shared by the suite stay as they are.
  std::vector<uint8_t> original(mp3);
  auto plain = sound::SoundFileDecoder::decode(original.data(), original.size(), "song.mp3");
  // At 48000 samples a second, 1500 ms are 72000 samples of silence. The plain audio goes through
  // the decoder as well, so any padding of the MP3 is in both lengths and cancels out.
  EXPECT_EQ(audio->getSampleLength(), plain->getSampleLength() + 48000 * 1500 / 1000);

  const music_info_t info = library::LocalLibrary::toMusicInfo(music);
  EXPECT_EQ(info.id, music.id);
  EXPECT_EQ(info.title_kana, "Harbour Tone");
  EXPECT_EQ(info.level_normal, music.chart(1)->level);
  EXPECT_EQ(info.level_hard, music.chart(2)->level);
  EXPECT_GT(info.new_order, 0);

  // A chart file gone from the folder: a reason, not a crash.
  fs::remove(music.filesFolder() + "h.osu");
  // One call loads both charts, so losing the hard one fails the load although e.osu is still
  // there. The error must name the file that is gone.
  EXPECT_FALSE(library::LibraryMusicLoader::loadChart(music, &error));
  EXPECT_NE(error.find("h.osu"), std::string::npos);
}

TEST_F(LibraryImporterTest, TheImportFolderIsLookedAtOnceForEachNewFile) {
  using library::ImportFolderScan;
  const std::string scanned = root + "/scanned";
  // The folder does not exist at this point, and that counts as nothing to import rather than as a
  // failure.
  EXPECT_FALSE(ImportFolderScan::scan(scanned).anything());
  fs::create_directories(scanned + "/import");
  EXPECT_FALSE(ImportFolderScan::scan(scanned).anything());
  EXPECT_FALSE(fs::exists(scanned + "/library.db"));  // nothing opened for an empty folder

  writeBytes(scanned + "/import/set.osz", testSet);
  writeBytes(scanned + "/import/broken.osz", bytesOf("not an archive"));
  // The broken archive is counted as a failed set and does not keep the good one beside it from
  // being imported.
  auto summary = ImportFolderScan::scan(scanned);
  EXPECT_EQ(summary.importedCharts, 2);
  EXPECT_EQ(summary.failedSets, 1);
  // Seen before: neither read again nor tried again.
  summary = ImportFolderScan::scan(scanned);
  EXPECT_FALSE(summary.anything());
  EXPECT_EQ(summary.failedSets, 0);
  // Written anew, the same set is read again and recognised by its charts.
  fs::remove(scanned + "/import/set.osz");
  writeBytes(scanned + "/import/set.osz", testSet);
  // Name, bytes and size are the same as before, so the modification time is what tells the new
  // file from the old. Moving it five seconds on keeps a coarse file clock from giving both the
  // same time.
  fs::last_write_time(scanned + "/import/set.osz", fs::last_write_time(scanned + "/import/set.osz") + std::chrono::seconds(5));
  summary = ImportFolderScan::scan(scanned);
  EXPECT_EQ(summary.importedCharts, 0);
  EXPECT_EQ(summary.alreadyCharts, 2);
  LibraryIndex scannedIndex;
  ASSERT_TRUE(scannedIndex.open(scanned));
  EXPECT_EQ(scannedIndex.listMusics().size(), 1u);
}

TEST_F(LibraryImporterTest, SetsPreparedAtOnceAreSaidAndNumberedInTheirOrder) {
  // Six archives, the last the first's charts again under another name, all prepared at once.
  auto setNamed = [&](int n) {
    mania_chart_t chart;
    chart.title = "Set " + std::to_string(n);
    // The title and the count of 6 to 10 notes make each chart different, so the five sets count
    // as five musics. Calling setNamed(0) again gives the same chart, which must be recognised.
    chart.notes = walkingNotes(6 + n, 500, 200);
    return makeZip({{"c.osu", bytesOf(maniaText(chart))}, {"song.mp3", mp3}});
  };
  for (int n = 0; n < 5; ++n) putArchive("set" + std::to_string(n) + ".osz", setNamed(n));
  putArchive("set5.osz", setNamed(0));
  LibraryImporter::options_t options;
  // One thread for each archive, so the sets may be ready in any order while lines and ids must
  // still follow set0 to set5. The copy in set5 has to be compared with set0 even though both are
  // prepared in the same run.
  options.threads = 6;
  const auto summary = run({root + "/in"}, options);
  EXPECT_EQ(summary.importedCharts, 5);
  EXPECT_EQ(summary.alreadyCharts, 1);
  std::vector<std::string> expected;
  for (int n = 0; n < 5; ++n) expected.push_back("imported " + std::to_string(library::FIRST_LOCAL_ID + n) + " 1 Normal");
  expected.push_back("already " + std::to_string(library::FIRST_LOCAL_ID) + " 1 Normal");
  EXPECT_EQ(recorder.lines, expected);
  const auto musics = index.listMusics();
  ASSERT_EQ(musics.size(), 5u);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(musics[static_cast<size_t>(n)].title, "Set " + std::to_string(n));
  for (const std::string& file : filesUnder(dataDir)) EXPECT_EQ(file.find(".staging-"), std::string::npos) << file;
}

// The BMS folder of the keysound tests: one set, two files, each with its own sound table.
TEST_F(LibraryImporterTest, AKeysoundedFolderKeepsEachChartsOwnSoundTableAndCues) {
  const std::string set = root + "/walk";
  // Imports a copy, so the sounds written below do not end up in the test data.
  fs::copy(dataPath("library_keysounds/walk"), set);
  // One channel of 480 samples at 48000 a second: 10 ms of sound.
  const auto wav = makeWavImage(1, 48000, std::vector<int16_t>(480, 1000));
  // Shipped as kick.wav, snare.wav (named snare.ogg) and hat.wav (named HAT.WAV); bass.wav is
  // missing: that sound only goes silent.
  for (const char* name : {"kick.wav", "snare.wav", "hat.wav"}) writeBytes(set + "/" + name, {wav.begin(), wav.end()});
  run({set});
  const auto listed = index.listMusics();
  ASSERT_EQ(listed.size(), 1u);
  const library::library_music_t& music = listed[0];
  // No single audio file belongs to this set, so the name is empty and the length is taken from
  // the sounds.
  EXPECT_EQ(music.audioFile, "");
  EXPECT_EQ(music.lengthMs, 5450 + 1000);  // the last sound (a scratch hat) and a second
  EXPECT_EQ(filesUnder(music.filesFolder()),
            (std::vector<std::string>{"hat.wav", "kick.wav", "snare.wav", "walk_7.bme", "walk_another.bme"}));

  std::string error;
  std::map<int, library::LibraryMusicLoader::chart_sounds_t> sounds;
  auto chart = library::LibraryMusicLoader::loadChart(music, &error, &sounds);
  ASSERT_TRUE(chart) << error;
  const auto& normal = sounds[DIFFICULTY_NORMAL];
  const auto& hard = sounds[DIFFICULTY_HARD];
  EXPECT_EQ(normal.folder, music.filesFolder());
  // Position 0 is an empty name, so a sound's number is its index: kick 1, snare 2, hat 3, bass 4.
  // The names stay as the chart spells them, and bass.wav keeps its place although there is no
  // such file.
  EXPECT_EQ(normal.names, (std::vector<std::string>{"", "kick.wav", "snare.ogg", "HAT.WAV", "bass.wav"}));
  // The same kick.wav is 1 in the normal chart and 2 here, so a number means nothing without the
  // table of its own chart.
  EXPECT_EQ(hard.names, (std::vector<std::string>{"", "hat.wav", "kick.wav"}));
  std::vector<std::pair<int64_t, int>> cues;
  for (const auto& cue : normal.cues) cues.emplace_back(cue.timeMs, cue.sound);
  // Pairs of time in ms and sound number. The last cue, at 5450, is the one that sets the length
  // checked above.
  EXPECT_EQ(cues, (std::vector<std::pair<int64_t, int>>{{250, 1}, {1200, 2}, {4950, 3}, {5450, 3}}));
  ASSERT_EQ(hard.cues.size(), 1u);
  EXPECT_EQ(hard.cues[0].sound, 2);  // kick is 02 in that file
  // Each note head carries its file's sound; the lane 3 note names none.
  std::vector<std::pair<int32_t, int32_t>> heads;
  for (const sequence_t& event : **chart->getEventList(DIFFICULTY_NORMAL)) {
    if (event.type == SEQ_TYPE_NOTE) heads.emplace_back(SequenceData::valueOf(event, SEQ_VALUE_TIME), SequenceData::soundOf(event));
  }
  // The notes at 3400 and 3800 still carry 4, the missing bass.wav, while -1 at 4325 stands for a
  // note that names no sound.
  EXPECT_EQ(heads, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {500, 3}, {1000, 3}, {1400, 3}, {1800, 3},
                                                             {2200, 3}, {3400, 4}, {3800, 4}, {4325, -1}, {4700, 2},
                                                             {5200, 1}}));
}

// Two StepMania files of one song paired into one music: the silence in front covers the
// one whose notes start earliest, whichever of them is the normal chart.
TEST_F(LibraryImporterTest, PairedFilesShareTheLongestLeadIn) {
  const std::string set = root + "/pair";
  // Two channels of 48000 samples for three seconds, 288000 values in all.
  const auto music = makeWavImage(2, 48000, std::vector<int16_t>(2 * 48000 * 3, 500));
  writeBytes(set + "/song.wav", {music.begin(), music.end()});
  // Four rows in one measure are one beat each, and a beat at 120 BPM lasts 500 ms, so the notes
  // fall 0, 500, 1000 and 1500 ms after beat 0. The meter is what sets the two charts apart in
  // difficulty.
  auto sm = [](const char* offset, int meter) {
    return bytesOf(std::string("#MUSIC:song.wav;\n#OFFSET:") + offset + ";\n#BPMS:0=120;\n#NOTES:kb7-single::D" +
                   std::to_string(meter) + ":" + std::to_string(meter) + "::\n1000000\n0100000\n0010000\n0001000\n;\n");
  };
  writeBytes(set + "/easy.sm", sm("0", 3));     // beat 0 at the music's start
  writeBytes(set + "/hard.sm", sm("0.25", 9));  // beat 0 250 ms before it
  run({set});
  const auto listed = index.listMusics();
  ASSERT_EQ(listed.size(), 1u);
  // The hard chart's first note is at -250 ms, so 250 ms of silence are needed to bring it to 0;
  // the easy chart alone would need none.
  EXPECT_EQ(listed[0].leadInMs, 250);
  std::string error;
  auto chart = library::LibraryMusicLoader::loadChart(listed[0], &error);
  ASSERT_TRUE(chart) << error;
  // Both charts move by the shared 250 ms: the easy one from 0 to 250, the hard one from -250 to
  // 0.
  EXPECT_EQ(SequenceData::valueOf((**chart->getEventList(DIFFICULTY_NORMAL)).front(), SEQ_VALUE_TIME), 250);
  EXPECT_EQ(SequenceData::valueOf((**chart->getEventList(DIFFICULTY_HARD)).front(), SEQ_VALUE_TIME), 0);
}
