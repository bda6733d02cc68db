// EntryPathTest.cpp: which names in a set may be written below a folder of ours, and as what.
#include <gtest/gtest.h>

#include "library/EntryPath.h"

using library::EntryPath;

TEST(EntryPath, NamesThatCouldLandOutsideAreRefused) {
  struct name_case_t {
    const char* name;
    const char* normal;  // null: refused
  };
  const name_case_t cases[] = {
      {"song.mp3", "song.mp3"},
      {"sb\\bg.png", "sb/bg.png"},          // Windows separators
      {"./a//b/./c.wav", "a/b/c.wav"},
      {"dir/", "dir"},
      {"../escape.txt", nullptr},
      {"a/../../escape.txt", nullptr},      // refused, not resolved
      {"..\\escape.txt", nullptr},          // the backslash trick
      {"/etc/passwd", nullptr},
      {"\\server\\share.txt", nullptr},
      {"C:\\Windows\\evil.dll", nullptr},
      {"c:evil.txt", nullptr},              // a drive without a separator
      {"line\nbreak.txt", nullptr},
      {"", nullptr},
      {"./", nullptr},
  };
  for (const name_case_t& c : cases) {
    const auto normal = EntryPath::normalize(c.name);
    if (c.normal) {
      ASSERT_TRUE(normal) << c.name;
      EXPECT_EQ(*normal, c.normal);
    } else {
      EXPECT_FALSE(normal) << c.name << " -> " << normal.value_or("");
    }
  }
  // A name with a NUL inside (a zip entry can hold one) is refused too.
  EXPECT_FALSE(EntryPath::normalize(std::string_view("a\0b.txt", 7)));
}

TEST(EntryPath, PartsOfANormalName) {
  EXPECT_EQ(EntryPath::folderOf("a/b/c.OSU"), "a/b");
  EXPECT_EQ(EntryPath::folderOf("c.osu"), "");
  EXPECT_EQ(EntryPath::baseName("a/b/c.osu"), "c.osu");
  EXPECT_EQ(EntryPath::extensionOf("a.b/Chart.OSU"), ".osu");
  EXPECT_EQ(EntryPath::extensionOf(".hidden"), "");
  EXPECT_EQ(EntryPath::foldCase("Audio.MP3"), "audio.mp3");
}
