// ZipReaderTest.cpp: archives made by the zip tool at test time, whole and spoilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Log.h"
#include "platform/ZipReader.h"
#include "support/Process.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using engine::ZipReader;

namespace {

// Builds one archive with the zip tool, then feeds its bytes to ZipReader whole, cut short, spoilt
// and under tight limits. The suite setup makes the archive once and the tests share it; each
// reads it afresh into memory through readBytes, so damage done to one copy does not reach another
// test. Expected contents stay in seqXml and bgm, which bytesOf turns into the byte vectors that
// readEntry fills.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A package-like archive: a small chart stored as it is, a large compressible entry
// deflated, and a directory entry.
class ZipReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string dir = testing_support::makeTempDir("zip");
    seqXml = "<?xml version=\"1.0\"?><sequence bpm=\"150\"/>\n";
    // The numbers repeat after 97 blocks, so about 178,000 bytes deflate to a small part of that.
    // The first test relies on this ratio to prove that the entry was compressed.
    for (int i = 0; i < 20000; ++i) bgm += "block " + std::to_string(i % 97) + ";";
    std::ofstream(dir + "/seq.xml") << seqXml;
    std::ofstream(dir + "/bgm.ogg", std::ios::binary) << bgm;
    fs::create_directories(dir + "/skin");
    std::ofstream(dir + "/skin/a.png") << "a";
    archive = dir + "/package.zip";
    auto zip = [&](std::vector<std::string> args) {
      // The shell receives dir as $0 and the zip arguments as $@, so no path needs quoting. The cd
      // keeps entry names relative, and exec makes zip's exit status the one returned.
      args.insert(args.begin(), {"sh", "-c", "cd \"$0\" && exec zip -q \"$@\"", dir});
      return testing_support::runProcess(args, dir + "/zip.log");
    };
    // Three runs append to the same archive, and their order is the entry order the tests expect.
    // -0 stores seq.xml, -9 deflates bgm.ogg, and -r adds skin/ as an entry of its own before its
    // file. A failed run stops the chain.
    ok = zip({"-0", "package.zip", "seq.xml"}) == 0 && zip({"-9", "package.zip", "bgm.ogg"}) == 0 &&
         zip({"-r", "package.zip", "skin"}) == 0;
  }
  void SetUp() override {
    // The archive is made once for the suite but its result is checked here, so a failed zip ends
    // each test before its body runs.
    ASSERT_TRUE(ok) << "zip failed";
    engine::setLogQuiet(true);
  }
  void TearDown() override { engine::setLogQuiet(false); }

  static std::string archive, seqXml, bgm;
  static bool ok;
};

std::string ZipReaderTest::archive, ZipReaderTest::seqXml, ZipReaderTest::bgm;
bool ZipReaderTest::ok = false;

TEST_F(ZipReaderTest, ReadsStoredAndDeflatedEntries) {
  std::vector<uint8_t> data = readBytes(archive);
  ASSERT_LT(data.size(), bgm.size() / 4);  // bgm.ogg really was deflated
  auto reader = ZipReader::create(data);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->getEntryNames(),
            (std::vector<std::string>{"seq.xml", "bgm.ogg", "skin/", "skin/a.png"}));
  std::vector<uint8_t> out;
  ASSERT_TRUE(reader->readEntry("seq.xml", out));
  EXPECT_EQ(out, bytesOf(seqXml));
  ASSERT_TRUE(reader->readEntry("bgm.ogg", out));
  EXPECT_EQ(out, bytesOf(bgm));
  EXPECT_TRUE(reader->hasEntry("skin/a.png"));
  // The recorded sizes are the inflated ones, known before anything is read.
  EXPECT_EQ(reader->getEntrySize("bgm.ogg"), bgm.size());
  EXPECT_EQ(reader->getEntrySize("missing"), 0u);
}

TEST_F(ZipReaderTest, MissingEntriesFail) {
  auto reader = ZipReader::create(readBytes(archive));
  ASSERT_TRUE(reader);
  // Filled beforehand to show that a failed read empties the output and leaves no old bytes to be
  // taken for the entry.
  std::vector<uint8_t> out{1, 2, 3};
  // Names match exactly: case counts, and the folder is recorded as "skin/", so "skin" without the
  // slash is missing.
  for (const char* name : {"nope.xml", "SEQ.XML", "", "skin"}) {
    EXPECT_FALSE(reader->hasEntry(name)) << name;
    EXPECT_FALSE(reader->readEntry(name, out)) << name;
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(ZipReaderTest, TruncatedAndForeignBytesDoNotOpen) {
  std::vector<uint8_t> whole = readBytes(archive);
  // A zip's directory lies at its end, so a cut loses some of it. Even the loss of the last byte
  // must be refused, and size 0 covers empty input.
  for (size_t size : {size_t(0), size_t(4), size_t(30), whole.size() / 2, whole.size() - 1}) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(ZipReader::create(cut)) << size << " bytes";
  }
  EXPECT_FALSE(ZipReader::create(bytesOf("<?xml version=\"1.0\"?> this is no archive")));
  std::vector<uint8_t> noise(4096);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 + 13);
  EXPECT_FALSE(ZipReader::create(noise));
}

TEST_F(ZipReaderTest, DamagedEntryDataFailsItsRead) {
  std::vector<uint8_t> data = readBytes(archive);
  // Spoil the middle of bgm.ogg's deflated bytes, found after its local header's name.
  const std::string name = "bgm.ogg";
  // The first match is the local header, as the directory repeating the name comes at the end.
  // Going 200 bytes beyond the name lands inside the compressed stream.
  auto at = std::search(data.begin(), data.end(), name.begin(), name.end());
  ASSERT_NE(at, data.end());
  size_t start = static_cast<size_t>(at - data.begin()) + name.size() + 200;
  // XOR with a nonzero value changes each of the 64 bytes and keeps the length, so the directory
  // still fits and create succeeds; the damage shows when the entry is read.
  for (size_t i = start; i < start + 64; ++i) data[i] ^= 0x5a;
  auto reader = ZipReader::create(data);
  ASSERT_TRUE(reader);
  std::vector<uint8_t> out;
  EXPECT_FALSE(reader->readEntry("bgm.ogg", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(reader->readEntry("seq.xml", out));  // the rest stays readable
}

TEST_F(ZipReaderTest, CapsOnEntrySizeAndCount) {
  std::vector<uint8_t> data = readBytes(archive);
  // The archive has four entries, the folder included. A cap of 3 refuses it and a cap of 4 takes
  // it, so the limit is inclusive.
  EXPECT_FALSE(ZipReader::create(data, ZipReader::DEFAULT_MAX_ENTRY_BYTES, 3));
  EXPECT_TRUE(ZipReader::create(data, ZipReader::DEFAULT_MAX_ENTRY_BYTES, 4));

  // One byte under the inflated size of bgm.ogg. The size cap is applied per entry at the read, so
  // the archive opens and the smaller entry stays readable.
  auto reader = ZipReader::create(data, bgm.size() - 1);
  ASSERT_TRUE(reader);
  std::vector<uint8_t> out;
  EXPECT_FALSE(reader->readEntry("bgm.ogg", out));
  EXPECT_TRUE(reader->readEntry("seq.xml", out));
  auto exact = ZipReader::create(data, bgm.size());
  EXPECT_TRUE(exact->readEntry("bgm.ogg", out));
}

}  // namespace
