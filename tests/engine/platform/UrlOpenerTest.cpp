// UrlOpenerTest.cpp: which addresses go out, the command built, and a reaped child.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "base/Log.h"
#include "platform/UrlOpener.h"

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

}  // namespace
