// ContentTreeTest.cpp: runs korumeli-content as a separate process (it links libvorbis, we link
// Tremor) and checks what it made: same bytes every run, a catalogue naming real files, packages
// that decipher to a playable chart and a music of the chart's length, sounds that a foreign
// decoder reads without clipping.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <tremor/ivorbisfile.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Crypto.h"
#include "scenes/game/SequenceData.h"
#include "sound/OggVorbisBuffer.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as empty, so callers check with empty() rather than for an
// error.
Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Pairs with finish(), which waits for the pid and collects its status.
pid_t start(const std::vector<std::string>& args) { return testing_support::spawnProcess(args); }

// Exit status of a started program, or -1.
int finish(pid_t pid) {
  int status = 0;
  // waitpid blocks until the program ends. Death by a signal also gives -1, since only a normal
  // exit has a status.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int run(const std::vector<std::string>& args) { return testing_support::runProcess(args); }

// The game's key rule: only printable ASCII counts.
std::string filterKey(const std::string& raw) {
  std::string key;
  for (char c : raw) {
    // A space is 0x20 and falls just outside the range, as do line breaks and bytes beyond ASCII:
    // "ab \n" becomes "ab".
    if (c >= 0x21 && c <= 0x7E) key.push_back(c);
  }
  return key;
}

// The game's own decipher, as its package loader runs it.
Bytes decipher(const Bytes& data, const std::string& key) {
  // Blowfish turns 8-byte blocks into 8-byte blocks, so the plain text needs as much room as the
  // data.
  Bytes out(data.size());
  Crypto::decodeBlowfish(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), data.data(),
                         static_cast<int>(data.size()), out.data(), static_cast<int>(out.size()));
  return out;
}

// Returns name to content, or an empty map when the bytes are no ZIP, which is how a wrong key
// shows. The source reads archiveBytes in place, so they have to stay alive until zip_close.
std::map<std::string, Bytes> unzip(const Bytes& archiveBytes) {
  std::map<std::string, Bytes> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
  zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // Once the open succeeds the archive owns the source and zip_close frees it; after a failed
    // open it is still ours to free.
    if (src) zip_source_free(src);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    // st.size is the unpacked length, so a single read takes the whole entry.
    Bytes data(st.size);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    entries[st.name] = data;
  }
  zip_close(archive);
  return entries;
}

// A read position over bytes that belong to someone else. The three callbacks below let Tremor use
// it like an open file, and data must outlive the decoder.
struct MemoryFile {
  const Bytes* data;
  size_t pos = 0;
};

size_t memRead(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemoryFile*>(source);
  // Clamped to what is left, so a read at the end copies nothing and returns 0, which the decoder
  // takes as end of file.
  const size_t n = std::min(size * count, m->data->size() - m->pos);
  std::memcpy(ptr, m->data->data() + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}
int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemoryFile*>(source);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos) : static_cast<ogg_int64_t>(m->data->size());
  // The end itself is a valid place, as the decoder seeks there to learn the length. A refused
  // seek leaves pos as it was.
  if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->data->size())) return -1;
  m->pos = static_cast<size_t>(base + offset);
  return 0;
}
long memTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

// frames stays at -1 and the other members at 0 when the stream does not open.
struct Decoded {
  long rate = 0;
  int channels = 0;
  long long frames = -1;  // decoded by reading every sample, not from the header
  int peak = 0;
};

Decoded decodeWithTremor(const Bytes& ogg) {
  Decoded d;
  MemoryFile mem{&ogg};
  OggVorbis_File vf;
  // There is no close callback, because mem only borrows the bytes and ov_clear has nothing to
  // release for it.
  ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) return d;
  vorbis_info* info = ov_info(&vf, -1);
  d.rate = info->rate;
  d.channels = info->channels;
  long long bytes = 0;
  char buf[8192];
  int section = 0;
  // Tremor gives signed 16-bit interleaved samples, a piece at a time. Zero marks the end and a
  // negative value an error; both leave the loop.
  for (long n; (n = ov_read(&vf, buf, sizeof buf, &section)) > 0;) {
    bytes += n;
    for (long i = 0; i + 1 < n; i += 2) {
      int16_t s;
      // Copied rather than cast, since a char buffer promises no int16_t alignment.
      std::memcpy(&s, buf + i, 2);
      d.peak = std::max(d.peak, std::abs(static_cast<int>(s)));
    }
  }
  // Two bytes per sample and channel: 192000 bytes of stereo are 48000 frames.
  d.frames = bytes / (2 * d.channels);
  ov_clear(&vf);
  return d;
}

// One event of the chart: its type as text, and its other children as whole numbers under their
// element names.
struct Event {
  std::string type;
  std::map<std::string, int> v;
};

// Groups the events by track number, in document order. Text that is not well-formed XML gives an
// empty map, and a track without a number goes under -1.
std::map<int, std::vector<Event>> parseChart(const std::string& text) {
  std::map<int, std::vector<Event>> tracks;
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) return tracks;
  const auto* root = doc.FirstChildElement("seqdata");
  for (const auto* t = root ? root->FirstChildElement("track") : nullptr; t; t = t->NextSiblingElement()) {
    const auto* num = t->FirstChildElement("track_number");
    // A reference into the map, so two tracks with the same number would add to one list.
    auto& events = tracks[num && num->GetText() ? std::atoi(num->GetText()) : -1];
    for (const auto* e = t->FirstChildElement("event"); e; e = e->NextSiblingElement()) {
      Event ev;
      for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        // An empty child is left out altogether, so a later at() on its name throws instead of
        // reading a false 0.
        if (!c->GetText()) continue;
        if (std::string(c->Name()) == "type") ev.type = c->GetText();
        else ev.v[c->Name()] = std::atoi(c->GetText());
      }
      events.push_back(ev);
    }
  }
  return tracks;
}

// Times are in milliseconds, the unit in which the music's length is later compared with them.
struct Note {
  int time, lane, velocity, end;  // end -1: not a long note
};

// Pairs heads and ends the way the game's loader does; fails the test on an unpaired end.
std::vector<Note> notesOf(const std::vector<Event>& track) {
  std::vector<Note> notes;
  std::map<std::pair<int, int>, size_t> heads;  // (time, lane) -> index
  for (const auto& e : track) {
    if (e.type == "note") {
      // An index and not a pointer, because notes moves its elements as it grows.
      heads[{e.v.at("time"), e.v.at("key")}] = notes.size();
      notes.push_back({e.v.at("time"), e.v.at("key"), e.v.count("velocity") ? e.v.at("velocity") : 0, -1});
    } else if (e.type == "note_off") {
      // An end names its head by the head's time and lane. A head at 1000 in lane 2 and an end
      // with on 1000, key 2 and time 1500 make a note that ends at 1500.
      auto it = heads.find({e.v.at("on"), e.v.at("key")});
      EXPECT_NE(it, heads.end()) << "note_off at " << e.v.at("time") << " has no head";
      // EXPECT_NE does not stop the function, so the iterator needs this check before it is used.
      if (it != heads.end()) notes[it->second].end = e.v.at("time");
    }
  }
  return notes;
}

// Checks the tree the build made for the game (build/content, build/Resources: seed 1, eight
// musics), which the game plays when no server is set.
class ContentTreeTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use catalogue_ without
  // checking it again.
  void SetUp() override {
    const Bytes json = readBytes(content("configs/configs.json"));
    ASSERT_FALSE(json.empty()) << "no demo tree in the build";
    // The length is passed because the bytes have no closing NUL. Parse copies the strings it
    // keeps, so json may go away when SetUp returns.
    catalogue_.Parse(reinterpret_cast<const char*>(json.data()), json.size());
    ASSERT_FALSE(catalogue_.HasParseError());
  }

  static fs::path content(const std::string& relative) { return fs::path(testing_support::buildPath("content")) / relative; }
  static fs::path resource(const std::string& relative) { return fs::path(testing_support::buildPath("Resources")) / relative; }

  rapidjson::Document catalogue_;
};

// Names are relative to root, so the sets of two trees can be compared directly. Folders are left
// out, which means an empty one goes unnoticed.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).string());
  }
  return names;
}

// Two processes run side by side with the same seed and options but different paths. Bytes that
// depended on timing, on the order of the jobs or on the output path would show up as a
// difference.
TEST(ContentToolTest, TwoRunsWriteTheSameBytes) {
  const std::string dir = testing_support::makeTempDir("korumeli-content-test");
  std::vector<pid_t> runs;
  for (const char* out : {"/a", "/b"}) {
    runs.push_back(start({KORUMELI_CONTENT_TOOL, "--out", dir + out + "/content", "--resources", dir + out + "/res", "--seed", "7",
                          "--musics", "2", "--jobs", "2", "--icons", dir + out + "/icons"}));
  }
  // Both have to end before the trees are listed, or files still being written would count as
  // differences.
  for (pid_t pid : runs) ASSERT_EQ(finish(pid), 0) << "korumeli-content failed";
  const auto names = filesUnder(dir + "/a");
  EXPECT_EQ(names, filesUnder(dir + "/b"));
  // Two empty trees would also compare equal, so a minimum number of files is asked for.
  EXPECT_GT(names.size(), 40u);
  EXPECT_EQ(names.count("icons/hicolor/48x48/apps/korumeli.png"), 1u);
  for (const auto& n : names) EXPECT_EQ(readBytes(dir + "/a/" + n), readBytes(dir + "/b/" + n)) << n;
  // Another seed makes other musics: the packages differ.
  EXPECT_EQ(run({KORUMELI_CONTENT_TOOL, "--out", dir + "/c", "--seed", "8", "--musics", "1"}), 0);
  std::set<std::string> packagesA, packagesC;
  for (const auto& n : filesUnder(dir + "/a/content")) packagesA.insert(n);
  for (const auto& n : filesUnder(dir + "/c")) {
    // Only packages need new names; configs/configs.json, for one, is called the same in both
    // trees. The size test comes first because size() - 4 would wrap round for a shorter name.
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".zip") == 0) {
      EXPECT_EQ(packagesA.count(n), 0u) << n;
    }
  }
}

// Status 2 is expected for a usage error: no options at all, a count that is not a number, and an
// unknown option.
TEST(ContentToolTest, RefusesBadOptions) {
  EXPECT_EQ(run({KORUMELI_CONTENT_TOOL}), 2);
  EXPECT_EQ(run({KORUMELI_CONTENT_TOOL, "--out", "/tmp/x", "--musics", "zero"}), 2);
  EXPECT_EQ(run({KORUMELI_CONTENT_TOOL, "--frobnicate"}), 2);
}

// Follows each hash in the catalogue to its file in the tree. The md5 is that of the package as
// stored, before it is deciphered.
TEST_F(ContentTreeTest, CatalogueNamesFilesThatExist) {
  const auto& musics = catalogue_["musics"];
  ASSERT_TRUE(musics.IsArray());
  ASSERT_GE(musics.Size(), 8u);
  std::set<int> ids, orders, artists;
  for (const auto& m : musics.GetArray()) {
    // Fatal checks, because RapidJSON asserts on a missing or mistyped member and would end the
    // whole program at the reads below.
    for (const char* key : {"title", "title_kana", "artist_name", "bpm", "comment", "tweet_option", "hash_data", "hash_index",
                            "hash_image", "bf_key", "md5"}) {
      ASSERT_TRUE(m.HasMember(key) && m[key].IsString()) << key;
    }
    for (const char* key : {"id", "user_id", "new_order", "level_normal", "level_hard"}) {
      ASSERT_TRUE(m.HasMember(key) && m[key].IsInt()) << key;
    }
    ids.insert(m["id"].GetInt());
    orders.insert(m["new_order"].GetInt());
    artists.insert(m["user_id"].GetInt());
    EXPECT_FALSE(std::string(m["title_kana"].GetString()).empty());
    EXPECT_LT(m["level_normal"].GetInt(), m["level_hard"].GetInt());
    const std::string key = m["bf_key"].GetString();
    EXPECT_GE(key.size(), 8u);
    // The same range as in filterKey, so no character of the key is dropped when a package is
    // deciphered.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x21 && c <= 0x7E; }));
    const Bytes package = readBytes(content(std::string("music/") + m["hash_data"].GetString() + ".zip"));
    ASSERT_FALSE(package.empty());
    // The cipher works on 8-byte blocks, so the package has to fill whole ones.
    EXPECT_EQ(package.size() % 8, 0u);
    EXPECT_EQ(Crypto::md5Hex(package.data(), package.size()), m["md5"].GetString());
    EXPECT_TRUE(fs::is_regular_file(content(std::string("music/") + m["hash_index"].GetString() + ".ogg")));
    EXPECT_TRUE(fs::is_regular_file(content(std::string("music-image/") + m["hash_image"].GetString() + ".jpg")));
  }
  // A set keeps one of each value, so equal sizes mean that no id, and likewise no new_order,
  // occurs twice.
  EXPECT_EQ(ids.size(), musics.Size());
  EXPECT_EQ(orders.size(), musics.Size());
  EXPECT_GE(artists.size(), 4u);

  const auto& users = catalogue_["users"];
  ASSERT_TRUE(users.IsArray());
  EXPECT_GE(users.Size(), 4u);
  for (const auto& u : users.GetArray()) {
    ASSERT_TRUE(u["artist_id"].IsInt());
    for (const char* key : {"artist_name", "artist_name_kana", "introduce", "website_url", "sns_url", "hash_image"}) {
      ASSERT_TRUE(u.HasMember(key) && u[key].IsString()) << key;
    }
    EXPECT_TRUE(fs::is_regular_file(content(std::string("artist-image/") + u["hash_image"].GetString() + ".jpg")));
  }
  const auto& setting = catalogue_["game_setting"];
  ASSERT_TRUE(setting.IsObject());
  EXPECT_TRUE(setting["interstitial"].IsInt());
  EXPECT_TRUE(setting["old_data"].IsBool());
}

// Deciphers each package, then checks its chart for playability, its music for format and level,
// and the two against each other for length. The tests' own readers and the game's classes both
// read the same bytes, so a disagreement between them fails too.
TEST_F(ContentTreeTest, PackagesHoldAPlayableChartAndMusicOfItsLength) {
  for (const auto& m : catalogue_["musics"].GetArray()) {
    SCOPED_TRACE(m["title"].GetString());
    const Bytes package = readBytes(content(std::string("music/") + m["hash_data"].GetString() + ".zip"));
    // The added space and line break have to be filtered out again, which shows that white space
    // after a key does no harm.
    auto entries = unzip(decipher(package, filterKey(std::string(m["bf_key"].GetString()) + " \n")));
    ASSERT_TRUE(entries.count("seq.xml") && entries.count("bgm.ogg")) << "package did not open as our ZIP";
    // The wrong key must give no archive, which proves that the package really depends on its key.
    EXPECT_TRUE(unzip(decipher(package, "wrong-key")).empty());

    const Bytes& seq = entries["seq.xml"];
    auto tracks = parseChart(std::string(seq.begin(), seq.end()));
    // Track 0 holds the timing events that both difficulties share, track 1 the normal notes and
    // track 2 the hard ones.
    ASSERT_TRUE(tracks.count(0) && tracks.count(1) && tracks.count(2));
    std::set<std::string> commonTypes;
    // Times in track 0 may repeat but not go back; starting at -1 lets the first one be 0.
    int lastLine = -1;
    for (const auto& e : tracks[0]) {
      commonTypes.insert(e.type);
      EXPECT_GE(e.v.at("time"), lastLine);
      lastLine = e.v.at("time");
    }
    EXPECT_EQ(commonTypes, (std::set<std::string>{"tempo", "bar", "beat"}));

    int lastNote = 0;
    // Set in the first round and compared in the second, so normal has to come before hard.
    size_t normalCount = 0;
    for (int track : {1, 2}) {
      SCOPED_TRACE(track == 1 ? "normal" : "hard");
      const auto notes = notesOf(tracks[track]);
      if (track == 1) {
        normalCount = notes.size();
      } else {
        EXPECT_GT(notes.size(), normalCount) << "hard is not denser";
      }
      bool tap = false, longNote = false, looseEnd = false, chain = false, group = false;
      // Counts heads and ends together, so two taps at one time make a group, and so does a tap on
      // the end of a long note.
      std::map<int, int> atTime;
      std::map<int, int> laneBusyUntil;
      int lastTapTime = -1;
      for (const auto& n : notes) {
        ASSERT_GE(n.lane, 0);
        ASSERT_LE(n.lane, 6);
        // Bit 4 of velocity marks a chain note. Bit 8, on a note with an end, makes that end a
        // loose one.
        const bool isChain = n.velocity & 4;
        tap |= n.end < 0 && !isChain;
        chain |= isChain;
        longNote |= n.end >= 0 && !(n.velocity & 8);
        looseEnd |= n.end >= 0 && (n.velocity & 8);
        group |= ++atTime[n.time] >= 2;
        if (n.end >= 0) group |= ++atTime[n.end] >= 2;
        if (laneBusyUntil.count(n.lane)) {
          // A lane rests for 80 ms after its last note or end: one held until 1500 may sound again
          // from 1580. A note listed out of order in its lane gives a negative gap and fails as
          // well.
          EXPECT_GE(n.time - laneBusyUntil[n.lane], 80) << "lane " << n.lane << " at " << n.time;
        }
        // A note without an end has -1 there, so max falls back to its start.
        laneBusyUntil[n.lane] = std::max(n.time, n.end);
        // Notes at the same time form a chord and may follow each other at no distance. Chain
        // notes are exempt, and they do not move lastTapTime either.
        if (!isChain && lastTapTime >= 0 && n.time != lastTapTime) {
          EXPECT_GE(n.time - lastTapTime, 120) << "taps too close at " << n.time;
        }
        if (!isChain) lastTapTime = n.time;
        int together = 0;  // fingers needed at this moment
        // Counts the notes that start now, n itself included, and those still held; a hold that
        // ends exactly now has freed its finger. A hold from 1000 to 2000 with two taps at 1500
        // comes to 3.
        for (const auto& o : notes) together += o.time == n.time || (o.end > n.time && o.time < n.time);
        EXPECT_LE(together, 3) << "at " << n.time;
        lastNote = std::max({lastNote, n.time, n.end});
      }
      EXPECT_TRUE(tap && longNote && looseEnd && chain && group)
          << tap << longNote << looseEnd << chain << group;
    }

    // The game's own chart loader and decoder agree with what we read above.
    auto chart = SequenceData::create(std::string(seq.begin(), seq.end()).c_str());
    ASSERT_TRUE(chart->isUsable());
    for (int difficulty : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
      int heads = 0, paired = 0;
      for (const auto& e : **chart->getEventList(difficulty)) {
        heads += e.type == SEQ_TYPE_NOTE;
        // On an end event, isLongNote tells whether the loader found its head.
        paired += e.type == SEQ_TYPE_NOTE_OFF && SequenceData::isLongNote(&e);
        EXPECT_FALSE(e.type == SEQ_TYPE_NOTE_OFF && !SequenceData::isLongNote(&e)) << "unpaired note_off";
      }
      // A long note counts twice, once for its head and once for its end: 10 heads, 3 of them
      // long, make 13.
      EXPECT_EQ(chart->getNoteNum(difficulty), heads + paired);
    }
    const Bytes& ogg = entries["bgm.ogg"];
    auto buffer = sound::OggVorbisBuffer::create(ogg.data(), static_cast<int>(ogg.size()));
    ASSERT_TRUE(buffer && buffer->getInfo());
    EXPECT_EQ(buffer->getInfo()->rate, 48000);
    EXPECT_EQ(buffer->getInfo()->channels, 2);

    // Decoded in full apart from the game's buffer, so the length that the buffer reports is
    // checked against samples actually read.
    const Decoded d = decodeWithTremor(ogg);
    EXPECT_EQ(buffer->getSampleLength(), d.frames);
    ASSERT_EQ(d.rate, 48000);
    ASSERT_EQ(d.channels, 2);
    const double seconds = static_cast<double>(d.frames) / d.rate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 150.0);
    // lastNote covers both difficulties. With the last note at 90000, the music has to last more
    // than 90.5 and less than 98 seconds.
    EXPECT_GT(seconds * 1000.0, lastNote + 500) << "the music ends before its chart";
    EXPECT_LT(seconds * 1000.0, lastNote + 8000) << "the chart stops long before the music";
    // 32767 times 10^(-1/20), about 0.891, comes to 29204.
    EXPECT_LT(d.peak, 29204) << "above -1 dBFS";
  }
}

// Peak of a 16-bit WAVE file as written by oggdec, or -1.
int wavePeak(const Bytes& wav, int& rate, int& channels) {
  // The fields are read at their places in a plain 44-byte header, and what follows it is taken as
  // samples. On -1 rate and channels are left untouched.
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) return -1;
  channels = wav[22] | wav[23] << 8;
  rate = wav[24] | wav[25] << 8 | wav[26] << 16 | wav[27] << 24;
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    // The cast brings back the sign: bytes 00 80 make 32768, which becomes -32768, and its
    // absolute value fits because s is an int.
    const int s = static_cast<int16_t>(wav[i] | wav[i + 1] << 8);
    peak = std::max(peak, std::abs(s));
  }
  return peak;
}

TEST_F(ContentTreeTest, SoundsDecodeWithOggdecWithoutClipping) {
  if (run({"oggdec", "--version"}) != 0) GTEST_SKIP() << "oggdec (vorbis-tools) is not installed";
  std::vector<std::string> sounds = {"se/point.ogg", "se/rank.ogg", "se/clear.ogg", "se/button.ogg", "bgm/bgm_title.ogg"};
  for (const char* theme : {"standard", "crystal"}) {
    for (const char* grade : {"perfect", "great", "good"}) sounds.push_back(std::string("parts/se/") + theme + "/" + grade + ".ogg");
    for (const char* telop : {"ready", "result_failed", "result_cleared", "result_fullcombo", "result_pfc"}) {
      sounds.push_back(std::string("parts/skin/") + theme + "/res/telop/resources/" + telop + ".ogg");
    }
  }
  const std::string wav = testing_support::makeTempDir("korumeli-content-wav") + "/decoded.wav";
  // Holds whole files, so two sounds with the same bytes fold into one entry and the count at the
  // end comes out short.
  std::set<Bytes> distinct;
  for (const auto& s : sounds) {
    SCOPED_TRACE(s);
    // The sounds share one output file. Stopping on a failed run keeps the samples of the previous
    // sound from being judged in its place.
    ASSERT_EQ(run({"oggdec", "-Q", "-o", wav, resource(s).string()}), 0);
    int rate = 0, channels = 0;
    const int peak = wavePeak(readBytes(wav), rate, channels);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_LT(peak, 29204) << "above -1 dBFS";
    // 3276, about -20 dBFS, catches a file that decodes well but holds next to nothing.
    EXPECT_GT(peak, 32767 / 10) << "nearly silent";
    distinct.insert(readBytes(resource(s)));
  }
  EXPECT_EQ(distinct.size(), sounds.size()) << "two sounds are the same file";
}

TEST_F(ContentTreeTest, GamePicturesAreThere) {
  std::vector<std::string> pictures = {"resources/img_music.png", "resources/img_folder.png", "resources/label_result_normal.png",
                                       "resources/label_result_hard.png", "resources/btn_sns_twitter.png",
                                       "resources/btn_sns_facebook.png", "resources/btn_sns.png"};
  for (const char* theme : {"standard", "crystal"}) {
    for (const char* type : {"note", "road", "gauge", "score", "combo", "button", "flytext", "bg", "judge_effect", "bar",
                             "judge_line", "telop", "theme"}) {
      pictures.push_back(std::string("parts/thumbnail/") + theme + "/" + type + ".png");
    }
  }
  const Bytes pngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const auto& p : pictures) {
    const Bytes b = readBytes(resource(p));
    // Fatal, since the comparison below reads eight bytes of b without looking at its size.
    ASSERT_GT(b.size(), 100u) << p;
    EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), b.begin())) << p;
  }
}

// A loopback port that was free a moment ago.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  int port = 0;
  // The zeroed address asks for port 0, so the system picks a free one and getsockname tells
  // which. A failure leaves 0, which the caller refuses.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

// Gives nothing until the line is complete. A log that so far ends in "ca=/tm" yields an empty
// string, so the polling loop cannot take half a path.
std::string valueAfter(const std::string& text, const std::string& prefix) {
  const size_t at = text.find(prefix);
  if (at == std::string::npos) return {};
  const size_t end = text.find('\n', at);
  return end == std::string::npos ? std::string() : text.substr(at + prefix.size(), end - at - prefix.size());
}

// Starts the script on a free port, waits for the address and certificate it prints, fetches the
// catalogue and then ends the script with SIGTERM.
TEST_F(ContentTreeTest, ServerScriptServesTheTreeOverHttpsUntilTerminated) {
  if (run({"nginx", "-v"}) != 0 || run({"curl", "--version"}) != 0) GTEST_SKIP() << "nginx or curl is not installed";
  const std::string dir = testing_support::makeTempDir("korumeli-content-server-test");
  const std::string log = dir + "/server.out";
  const int port = freePort();
  ASSERT_GT(port, 0);
  const pid_t server = testing_support::spawnProcess(
      {"bash", testing_support::dataPath("../../scripts/content-server.sh"), content("").string(), std::to_string(port)}, log);
  ASSERT_GT(server, 0);
  std::string base, ca;
  // Waits up to 10 seconds, 200 rounds of 50 ms. The loop stops at ca=, so base= has to be in the
  // log by then.
  for (int i = 0; i < 200 && ca.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Bytes out = readBytes(log);
    const std::string text(out.begin(), out.end());
    base = valueAfter(text, "base=");
    ca = valueAfter(text, "ca=");
  }
  ASSERT_EQ(base, "https://127.0.0.1:" + std::to_string(port) + "/");
  ASSERT_FALSE(ca.empty());

  // Fetched with certificate checks on, against the certificate the script printed.
  const std::string fetched = dir + "/configs.json";
  // With -f an HTTP error becomes a nonzero status; without it curl would save the error page and
  // report success.
  EXPECT_EQ(run({"curl", "-sSf", "--cacert", ca, "-o", fetched, base + "configs/configs.json"}), 0);
  EXPECT_EQ(readBytes(fetched), readBytes(content("configs/configs.json")));
  EXPECT_NE(run({"curl", "-sSf", "--cacert", ca, "-o", "/dev/null", base + "../../etc/passwd"}), 0);

  kill(server, SIGTERM);
  // The script has to handle SIGTERM and exit with 0 by itself, as finish() gives -1 for a process
  // that the signal killed.
  EXPECT_EQ(finish(server), 0);
  EXPECT_FALSE(fs::exists(ca)) << "the temporary folder was left behind";
  EXPECT_NE(run({"curl", "-sS", "--cacert", dir + "/none", "-o", "/dev/null", base}), 0) << "still serving";
}

}  // namespace
