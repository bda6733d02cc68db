// CommonHttpTest.cpp: the game's HTTP helpers against nginx over HTTPS on 127.0.0.1
// (GET) and a loopback TLS server behind it (POST), with and without a blocker.
#include "base/AutoreleasePool.h"
#include "base/Layer.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "scenes/Common.h"
#include "support/ClosedPort.h"
#include "support/NginxServer.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "support/TlsEchoServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

using testing_support::TlsEchoServer;

namespace {

// Drains the main-thread queue until done() (a generous limit only stops a hung test).
template <class Done>
void pumpUntil(Done done) {
  // A steady clock keeps the limit right even if the system time is changed during the run.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    // Completions arrive through this queue, so the test thread has to play the main thread;
    // merely sleeping would leave the callbacks waiting.
    engine::MainThreadQueue::getInstance().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so tests that
  // dereference an answer assert first that it is there.
  ASSERT_TRUE(done()) << "no completion";
}

// Shares one pair of servers and one content directory across the suite, since starting them for
// each test would be slow, while every test gets its own layer and an engine that is reset
// afterwards.
class CommonHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    contentDir = testing_support::makeTempDir("common-http");
    std::ofstream(contentDir + "/hello.txt") << "hello";
    // The explicit length of 7 keeps the leading NUL; a string built from the bare literal would
    // end before its first byte.
    std::ofstream(contentDir + "/package.bin", std::ios::binary) << std::string("\0\x01\xff zip", 7);
    // Must come before nginx, whose rule for /api/ needs the base URL of the running echo server.
    // Teardown goes the other way round.
    echo = new TlsEchoServer();
    nginx = new testing_support::NginxServer(contentDir, {{"/api/", echo->baseUrl()}});
  }
  static void TearDownTestSuite() {
    delete nginx;
    delete echo;
  }
  void SetUp() override {
    ASSERT_TRUE(nginx->isRunning()) << nginx->errorLog();
    engine::FileUtils::getInstance()->setSearchPaths(
        {testing_support::dataPath("platform"), testing_support::dataPath("platform/res")});
    // The certificate of the local nginx comes from its own CA, which the client has to know
    // before any request over HTTPS can succeed.
    engine::HttpClient::getInstance()->setCaFile(nginx->caFile());
    layer = engine::Layer::create();
    // A created layer belongs to the autorelease pool, so this extra reference keeps it alive
    // while requests run; TearDown gives it back.
    layer->retain();
  }
  void TearDown() override {
    layer->release();
    testing_support::resetEngine();
  }

  // Runs a blocker request and records what the layer held when the callback ran.
  struct Outcome {
    // Unset means no answer yet, which must differ from the empty text that a failed request
    // delivers.
    std::optional<std::string> text;
    size_t childrenDuringRequest = 0;
    size_t childrenInCallback = 0;
  };
  // Takes a function that starts a request with the callback it is handed. The first count is read
  // before the queue is drained, so it sees the blocker while the request is pending; the second
  // is read inside the callback and shows whether the blocker went first.
  template <class Send>
  Outcome runWithBlocker(Send send) {
    Outcome outcome;
    send([this, &outcome](const std::string& text) {
      outcome.childrenInCallback = layer->getChildrenCount();
      outcome.text = text;
    });
    outcome.childrenDuringRequest = layer->getChildrenCount();
    pumpUntil([&] { return outcome.text.has_value(); });
    return outcome;
  }

  static std::string contentDir;
  static TlsEchoServer* echo;
  static testing_support::NginxServer* nginx;
  engine::Layer* layer = nullptr;
};

std::string CommonHttp::contentDir;
TlsEchoServer* CommonHttp::echo = nullptr;
testing_support::NginxServer* CommonHttp::nginx = nullptr;

TEST_F(CommonHttp, GetDeliversTheBodyOrNull) {
  std::optional<std::string> body;
  bool failedWithNull = false;
  int answers = 0;
  // The two requests may finish in either order, so the answers are counted and the wait ends at
  // 2, whichever came last.
  Common::httpGet(nginx->baseUrl() + "package.bin", [&](const std::vector<uint8_t>* data) {
    ++answers;
    if (data) body = std::string(data->begin(), data->end());
  });
  Common::httpGet(nginx->baseUrl() + "missing.bin", [&](const std::vector<uint8_t>* data) {
    ++answers;
    failedWithNull = data == nullptr;
  });
  pumpUntil([&] { return answers == 2; });
  // Comparing all 7 bytes shows that neither the NUL nor the 0xFF byte ends or changes the body.
  EXPECT_EQ(body, std::string("\0\x01\xff zip", 7));
  EXPECT_TRUE(failedWithNull);
}

TEST_F(CommonHttp, GetWithBlockerRemovesItBeforeTheCallback) {
  auto ok = runWithBlocker([&](auto cb) { Common::httpGetWithBlocker(layer, nginx->baseUrl() + "hello.txt", cb); });
  EXPECT_EQ(ok.text, "hello");
  EXPECT_EQ(ok.childrenDuringRequest, 1u);
  EXPECT_EQ(ok.childrenInCallback, 0u);

  testing_support::ClosedPort closed;
  auto failed = runWithBlocker([&](auto cb) { Common::httpGetWithBlocker(layer, closed.url() + "x", cb); });
  // Failure reaches the callback as an empty text, and the blocker has to go in this case too, or
  // it would stay over the layer.
  EXPECT_EQ(failed.text, "");
  EXPECT_EQ(failed.childrenDuringRequest, 1u);
  EXPECT_EQ(failed.childrenInCallback, 0u);
}

TEST_F(CommonHttp, GetWithoutLayerShowsNoBlockerAndDeliversTheBody) {
  std::optional<std::string> text;
  Common::httpGetWithBlocker(nullptr, nginx->baseUrl() + "hello.txt", [&](const std::string& t) { text = t; });
  pumpUntil([&] { return text.has_value(); });
  EXPECT_EQ(text, "hello");
  // A null layer gives a null blocker, and closing null is allowed, so callers need no check of
  // their own.
  EXPECT_EQ(Common::openBlocker(nullptr), nullptr);
  Common::closeBlocker(nullptr);
}

TEST_F(CommonHttp, PostSendsBodyAndHeaderLinesOnlyWhenGiven) {
  auto with = runWithBlocker([&](auto cb) {
    Common::httpPostWithBlocker(layer, nginx->baseUrl() + "api/user", "id=123", {"X-Api-Key: k1"}, cb);
  });
  ASSERT_TRUE(with.text);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The request for /api/user arrives as /user because nginx replaces the /api/ prefix.
  EXPECT_EQ(with.text->rfind("POST /user\n", 0), 0u) << *with.text;
  // Through nginx the request goes as HTTP/2, whose header names are in lower case.
  EXPECT_NE(with.text->find("\nx-api-key: k1\n"), std::string::npos) << *with.text;
  EXPECT_EQ(with.text->substr(with.text->size() - 6), "id=123");
  EXPECT_EQ(with.childrenInCallback, 0u);

  auto without = runWithBlocker([&](auto cb) {
    Common::httpPostWithBlocker(layer, nginx->baseUrl() + "api/user", "id=123", {}, cb);
  });
  ASSERT_TRUE(without.text);
  EXPECT_EQ(without.text->find("x-api-key"), std::string::npos) << *without.text;
  // The same request less the one line: nothing else was added.
  std::string expected = *with.text;
  // The 14 characters are the 13 of the header line and its line break, so no empty line is left
  // behind.
  expected.erase(expected.find("x-api-key: k1\n"), 14);
  EXPECT_EQ(*without.text, expected);
}

TEST_F(CommonHttp, FailedPostRemovesTheBlockerAndGivesEmptyText) {
  testing_support::ClosedPort closed;
  auto failed = runWithBlocker([&](auto cb) { Common::httpPostWithBlocker(layer, closed.url(), "a", {}, cb); });
  EXPECT_EQ(failed.text, "");
  EXPECT_EQ(failed.childrenDuringRequest, 1u);
  EXPECT_EQ(failed.childrenInCallback, 0u);
}

TEST_F(CommonHttp, LayerGoneBeforeTheAnswerIsSafe) {
  engine::Layer* shortLived = engine::Layer::create();
  shortLived->retain();
  std::optional<std::string> text;
  Common::httpGetWithBlocker(shortLived, nginx->baseUrl() + "hello.txt", [&](const std::string& t) { text = t; });
  shortLived->release();  // drops the layer's last owner besides the pool
  // Draining the pool drops the last reference while the request is still pending, so the answer
  // below arrives after the layer has gone.
  engine::AutoreleasePool::getInstance().drain();
  pumpUntil([&] { return text.has_value(); });
  EXPECT_EQ(text, "hello");
}

}  // namespace
