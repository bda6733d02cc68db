// UrlOpenerTest.cpp: which addresses go out, the command built, a reaped child, and
// the addresses that could not be opened reported through a real xdg-open stand-in.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/UrlOpener.h"
#include "support/ScopedEnv.h"
#include "support/TestPaths.h"

using engine::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UrlOpener::setSpawner([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override { UrlOpener::setSpawner(nullptr); }

  std::vector<std::vector<std::string>> launched;
};

TEST_F(UrlOpenerTest, OpensHttpAndHttpsAsOneArgument) {
  const char* urls[] = {"https://korumeli.example/", "http://korumeli.example/a?b=c&d=$(id);e",
                        "HTTPS://Example.org/x#frag", "https://example.org/%20quoted"};
  for (const char* url : urls) {
    EXPECT_TRUE(UrlOpener::openUrl(url)) << url;
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.back(), (std::vector<std::string>{"xdg-open", url}));
  }
  EXPECT_EQ(launched.size(), std::size(urls));
}

TEST_F(UrlOpenerTest, RefusesEverythingElse) {
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "mailto:someone@example.org",
      "ftp://example.org/",
      "https://",
      "http:",
      "-https://example.org/",
      " https://example.org/",
      "https://example.org/ --help",
      "https://example.org/\nfile:///etc/passwd",
      "https://example.org/\t",
      std::string("https://example.org/\0x", 21),
      "https://example.org/\x7f",
      "https://example.org/" + std::string(9000, 'a'),
  };
  engine::setLogQuiet(true);
  for (const auto& url : refused) EXPECT_FALSE(UrlOpener::openUrl(url)) << url;
  engine::setLogQuiet(false);
  EXPECT_TRUE(launched.empty());
}

TEST(UrlOpenerSpawn, ChildIsStartedAndReaped) {
  pid_t pid = UrlOpener::spawnDetached({"sh", "-c", "exit 3"});
  ASSERT_GT(pid, 0);
  // A zombie still answers kill(pid, 0); only a reaped child gives ESRCH.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);

  engine::setLogQuiet(true);
  EXPECT_EQ(UrlOpener::spawnDetached({"korumeli-no-such-program"}), -1);
  EXPECT_EQ(UrlOpener::spawnDetached({}), -1);
  engine::setLogQuiet(false);
}

// PATH holds only a folder with the xdg-open of each case (or none at all), so the real
// spawn and reaper run; what the failure listener hears is drained from the main-thread queue.
TEST(UrlOpenerFailures, ReportedWhenTheOpenerIsMissingOrFailsAndNotWhenItOpens) {
  const struct {
    const char* name;
    const char* script;  // null: no xdg-open on the path
    const char* url;
    bool reported;
  } cases[] = {
      {"missing", nullptr, "https://korumeli.example/", true},
      {"no browser", "exit 3", "https://korumeli.example/faq", true},
      {"killed", "kill -9 $$", "https://korumeli.example/x", true},
      {"opened", "exit 0", "https://korumeli.example/ok", false},
      {"refused address", "exit 0", "javascript:alert(1)", true},
  };
  std::vector<std::string> heard;
  UrlOpener::setFailureListener([&heard](const std::string& url) { heard.push_back(url); });
  engine::setLogQuiet(true);
  for (const auto& c : cases) {
    const std::string bin = testing_support::makeTempDir("url_opener");
    if (c.script) {
      const std::string opener = bin + "/xdg-open";
      std::ofstream(opener) << "#!/bin/sh\n" << c.script << "\n";
      ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    }
    testing_support::ScopedEnv path("PATH", bin.c_str());
    heard.clear();
    UrlOpener::openUrl(c.url);
    // The report comes after the reaper saw the child end; an opened address never comes.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(c.reported ? 30 : 1);
    while (heard.empty() && std::chrono::steady_clock::now() < limit) {
      engine::MainThreadQueue::getInstance().drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(heard, c.reported ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.name;
  }
  UrlOpener::setFailureListener(nullptr);
  UrlOpener::openUrl("ftp://nobody.example/");  // nobody listens: nothing queued
  EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 0u);
  engine::setLogQuiet(false);
}

}  // namespace
