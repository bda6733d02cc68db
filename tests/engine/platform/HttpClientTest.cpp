// HttpClientTest.cpp: the HTTP client against a private nginx and a loopback TLS server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "platform/HttpClient.h"
#include "support/ClosedPort.h"
#include "support/NginxServer.h"
#include "support/TestPaths.h"
#include "support/TlsEchoServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::TlsEchoServer;

namespace {

// Runs HttpClient against real local servers and checks what each response reports and on which
// thread its callback runs. A request is sent, the transfer goes on elsewhere, and the finished
// callback waits in MainThreadQueue until the test drains it. Most tests do this through fetch(),
// which sends one request and drains until it completes; those on threads, transfer limits and
// shutdown handle the queue themselves. nginx and the echo server are shared by the suite, while
// each test gets its own client. Waits have a deadline so that a lost completion fails the test
// and does not hang it.
constexpr size_t MIB = 1024 * 1024;

// Builds the string from the byte range, so zero bytes are kept and the length stays the same.
std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Sends and runs the main-thread drain until the callback has run (a generous safety
// limit only stops a hung test; no timing is asserted).
HttpResponse fetch(HttpClient& client, HttpRequest request) {
  // The slot is shared with the callback and not a plain local, because after the limit has passed
  // the callback may still run once this function has returned.
  auto result = std::make_shared<std::optional<HttpResponse>>();
  request.callback = [result](const HttpResponse& r) { *result = r; };
  client.send(std::move(request));
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!*result && std::chrono::steady_clock::now() < limit) {
    // The callback runs inside this call, so a loop that merely slept would wait until the limit.
    engine::MainThreadQueue::getInstance().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A non-fatal failure, so the caller goes on with an empty response in place of a missing one.
  if (!*result) ADD_FAILURE() << "no completion for " << request.url;
  return result->value_or(HttpResponse{});
}

// The three empty fields are the body, the header lines and the callback, which fetch() fills in.
HttpRequest get(const std::string& url) { return HttpRequest{HttpRequest::Type::GET, url, {}, {}, {}}; }

// The servers live for the whole suite because starting them for each test would be slow.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    contentDir = testing_support::makeTempDir("http-content");
    std::ofstream(contentDir + "/hello.txt") << "hello over https\n";
    std::ofstream(contentDir + "/one-mib.bin", std::ios::binary) << std::string(MIB, 'a');
    std::ofstream(contentDir + "/two-mib.bin", std::ios::binary) << std::string(2 * MIB, 'b');
    // The echo server has to come first, as nginx is given its address for the "/api/" route.
    echo = new TlsEchoServer();
    nginx = new testing_support::NginxServer(contentDir, {{"/api/", echo->baseUrl()}});
  }
  static void TearDownTestSuite() {
    // Taken down in reverse order, so nginx goes before the server it forwards to.
    delete nginx;
    delete echo;
  }
  void SetUp() override {
    // The pointers are set once for the suite, so each test checks that both servers are up before
    // it relies on them.
    ASSERT_TRUE(nginx->isRunning()) << nginx->errorLog();
    ASSERT_TRUE(echo->isRunning());
    engine::setLogQuiet(true);
  }
  void TearDown() override { engine::setLogQuiet(false); }

  static std::string contentDir;
  static testing_support::NginxServer* nginx;
  static TlsEchoServer* echo;
  // A new client for each test, so a CA file, size cap or timeout set in one does not carry over
  // to the next.
  HttpClient client;
};

std::string HttpClientTest::contentDir;
testing_support::NginxServer* HttpClientTest::nginx = nullptr;
TlsEchoServer* HttpClientTest::echo = nullptr;

TEST_F(HttpClientTest, GetOverHttpsTrustsTheCaFile) {
  client.setCaFile(nginx->caFile());
  HttpResponse r = fetch(client, get(nginx->baseUrl() + "hello.txt"));
  EXPECT_TRUE(r.succeeded) << r.error;
  EXPECT_EQ(r.responseCode, 200);
  EXPECT_EQ(text(r.body), "hello over https\n");
  EXPECT_EQ(r.error, "");
}

TEST_F(HttpClientTest, UntrustedOrMismatchedCertificatesFail) {
  HttpResponse untrusted = fetch(client, get(nginx->baseUrl() + "hello.txt"));  // system store only
  EXPECT_FALSE(untrusted.succeeded);
  EXPECT_TRUE(untrusted.body.empty());
  EXPECT_NE(untrusted.error, "");

  TlsEchoServer elsewhere(TlsEchoServer::echo, "DNS:elsewhere.example");
  ASSERT_TRUE(elsewhere.isRunning());
  // With this CA file the issuer is trusted, which leaves the host name as the reason for failure:
  // the certificate is for elsewhere.example and the URL is the server's own address.
  client.setCaFile(elsewhere.caFile());
  HttpResponse mismatch = fetch(client, get(elsewhere.baseUrl()));
  EXPECT_FALSE(mismatch.succeeded);
  EXPECT_EQ(elsewhere.requestCount(), 0);  // never got as far as sending the request
}

TEST_F(HttpClientTest, ErrorStatusIsUnsuccessfulWithItsCode) {
  client.setCaFile(nginx->caFile());
  HttpResponse r = fetch(client, get(nginx->baseUrl() + "no-such-file.json"));
  EXPECT_FALSE(r.succeeded);
  // The exchange itself completed, so the status is kept although the request counts as
  // unsuccessful. A connection that was never made reports 0.
  EXPECT_EQ(r.responseCode, 404);
  EXPECT_NE(r.error, "");
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
  testing_support::ClosedPort closed;
  // Without a real port number the test would prove nothing about a refused connection.
  ASSERT_NE(closed.port(), 0);
  HttpResponse r = fetch(client, get(closed.url() + "x"));
  EXPECT_FALSE(r.succeeded);
  EXPECT_EQ(r.responseCode, 0);
  EXPECT_NE(r.error, "");
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaderLines) {
  // The escape, the ampersand and the quotes would change if the client encoded the body again, so
  // they must arrive as they are.
  const std::string payload = "user=12%2034&x={\"a\":1}";
  // The same request goes straight to the echo server and then through nginx. The "api/" part is
  // removed on the way, so the echo server sees "/transfer?id=1" both times.
  for (const std::string& base : {echo->baseUrl(), nginx->baseUrl() + "api/"}) {
    // Each server has its own CA file, so it is switched along with the base address.
    client.setCaFile(base == echo->baseUrl() ? echo->caFile() : nginx->caFile());
    HttpRequest request{HttpRequest::Type::POST, base + "transfer?id=1",
                        std::vector<uint8_t>(payload.begin(), payload.end()),
                        {"Content-Type: application/x-www-form-urlencoded", "X-Korumeli-Test: yes"}, {}};
    HttpResponse r = fetch(client, request);
    ASSERT_TRUE(r.succeeded) << base << ": " << r.error;
    std::string echoed = text(r.body);
    // Searching backwards from position 0 can match only at the start, which makes this a "begins
    // with" check.
    EXPECT_EQ(echoed.rfind("POST /transfer?id=1\n", 0), 0u) << echoed;
    // Header names are case-insensitive; through nginx they come as HTTP/2, in lower case.
    std::string lower = echoed;
    // The parameter is unsigned because std::tolower is undefined for negative values, and a plain
    // char above 127 may be negative.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(lower.find("\nx-korumeli-test: yes\n"), std::string::npos) << echoed;
    EXPECT_NE(lower.find("\ncontent-type: application/x-www-form-urlencoded\n"), std::string::npos);
    // An Expect header would ask the server for an interim reply before the body is sent.
    EXPECT_EQ(lower.find("expect:"), std::string::npos);
    // The echo ends with the body, so the last bytes are compared, taken from the text whose case
    // was not changed.
    EXPECT_EQ(echoed.substr(echoed.size() - payload.size()), payload);
  }
}

TEST_F(HttpClientTest, EmptyPostAndNoHeaderLines) {
  client.setCaFile(echo->caFile());
  HttpResponse r = fetch(client, HttpRequest{HttpRequest::Type::POST, echo->baseUrl(), {}, {}, {}});
  ASSERT_TRUE(r.succeeded) << r.error;
  std::string echoed = text(r.body);
  // A POST without a body still states its length. The mixed-case name matches because this
  // request does not pass through nginx.
  EXPECT_NE(echoed.find("Content-Length: 0\n"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.substr(echoed.size() - 2), "\n\n");  // nothing after the header block
}

TEST_F(HttpClientTest, StalledServerTimesOut) {
  // The fourth field of the reply makes the server hold it back after it has read the request.
  TlsEchoServer staller([](const TlsEchoServer::Request&) { return TlsEchoServer::Reply{200, "", {}, true}; });
  ASSERT_TRUE(staller.isRunning());
  client.setCaFile(staller.caFile());
  client.setStallTimeoutSeconds(1);
  HttpResponse r = fetch(client, get(staller.baseUrl() + "slow"));
  EXPECT_FALSE(r.succeeded);
  EXPECT_NE(r.error, "");
  // The request did arrive, so the time ran out while waiting for the answer and not while
  // connecting. A count of 1 also shows that it was not sent again.
  EXPECT_EQ(staller.requestCount(), 1);
}

TEST_F(HttpClientTest, BodyCapIsInclusive) {
  client.setCaFile(nginx->caFile());
  // The first file is exactly 1048576 bytes, equal to the cap, and passes; the second is twice
  // that and fails.
  client.setMaxBodyBytes(MIB);
  HttpResponse atCap = fetch(client, get(nginx->baseUrl() + "one-mib.bin"));
  EXPECT_TRUE(atCap.succeeded) << atCap.error;
  EXPECT_EQ(atCap.body.size(), MIB);

  HttpResponse over = fetch(client, get(nginx->baseUrl() + "two-mib.bin"));
  EXPECT_FALSE(over.succeeded);
  // A body over the cap is not handed over in part.
  EXPECT_TRUE(over.body.empty());
  EXPECT_NE(over.error.find("larger than"), std::string::npos) << over.error;

  // A server that sends no length up front is cut off while the body streams in.
  TlsEchoServer unsized([](const TlsEchoServer::Request&) {
    return TlsEchoServer::Reply{200, std::string(2 * MIB, 'c'), {}, false, true};
  });
  client.setCaFile(unsized.caFile());
  // The cap is changed on a client already in use and applies to the next request: 2 MiB are
  // offered against 512 KiB.
  client.setMaxBodyBytes(MIB / 2);
  HttpResponse streamed = fetch(client, get(unsized.baseUrl()));
  EXPECT_FALSE(streamed.succeeded);
  EXPECT_NE(streamed.error.find("larger than"), std::string::npos) << streamed.error;
}

TEST_F(HttpClientTest, FileUrls) {
  HttpResponse present = fetch(client, get("file://" + contentDir + "/hello.txt"));
  EXPECT_TRUE(present.succeeded) << present.error;
  // Reading a file involves no HTTP status, so the code stays 0 even on success and callers have
  // to look at succeeded.
  EXPECT_EQ(present.responseCode, 0);
  EXPECT_EQ(text(present.body), "hello over https\n");

  HttpResponse missing = fetch(client, get("file://" + contentDir + "/missing.txt"));
  EXPECT_FALSE(missing.succeeded);
  EXPECT_NE(missing.error, "");

  // One byte below the file's size, so the cap applies to file URLs too.
  client.setMaxBodyBytes(MIB - 1);
  HttpResponse over = fetch(client, get("file://" + contentDir + "/one-mib.bin"));
  EXPECT_FALSE(over.succeeded);
}

TEST_F(HttpClientTest, OtherSchemesAndRedirectsToThemAreRefused) {
  // The empty string and the text that is no URL must also complete through the callback;
  // otherwise fetch() would wait for its whole limit.
  for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "dict://127.0.0.1/", "", "not a url"}) {
    HttpResponse r = fetch(client, get(url));
    EXPECT_FALSE(r.succeeded) << url;
    EXPECT_NE(r.error, "") << url;
  }
  // The previous test shows that the client reads this very file when asked directly, so a failure
  // here comes from the redirect and not from the file.
  std::string target = "file://" + contentDir + "/hello.txt";
  TlsEchoServer redirector([target](const TlsEchoServer::Request&) {
    return TlsEchoServer::Reply{302, "", {"Location: " + target}, false};
  });
  client.setCaFile(redirector.caFile());
  HttpResponse r = fetch(client, get(redirector.baseUrl()));
  EXPECT_FALSE(r.succeeded);
  EXPECT_EQ(text(r.body).find("hello"), std::string::npos);
}

TEST_F(HttpClientTest, CallbacksRunOnlyInTheDrainOnTheMainThread) {
  client.setCaFile(nginx->caFile());
  auto& queue = engine::MainThreadQueue::getInstance();
  // Clears whatever earlier requests left, so that the pending count below covers just these four.
  queue.drain();
  // A multiset, because parallel requests may finish in a different order from the one they were
  // sent in. The comparison ignores order but would notice a callback that ran twice.
  std::multiset<std::string> done;
  const auto mainThread = std::this_thread::get_id();
  bool onMainThread = true;
  const char* names[] = {"hello.txt", "missing-1", "one-mib.bin", "missing-2"};
  for (const char* name : names) {
    HttpRequest r = get(nginx->baseUrl() + name);
    // The name is copied because the loop variable changes; the rest is captured by reference and
    // is still alive when the queue is drained below.
    r.callback = [&, name](const HttpResponse&) {
      done.insert(name);
      onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    };
    client.send(std::move(r));
  }
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits without draining, so finished callbacks pile up in the queue and the check for an empty
  // set means something.
  while (queue.pending() < 4 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(done.empty());  // nothing runs outside the drain
  queue.drain();
  EXPECT_EQ(done, std::multiset<std::string>(std::begin(names), std::end(names)));  // in the order they finished
  EXPECT_TRUE(onMainThread);
}

// Three requests that the server holds fill the client's three places: all three reach the
// server together, and a fourth waits for a place, so it finishes last although it is quick.
TEST_F(HttpClientTest, AtMostMaxTransfersRunAtOnceAndTheRestWaitInTurn) {
  TlsEchoServer server([](const TlsEchoServer::Request& request) {
    // Paths beginning with "/held" get no answer, and any other path is answered at once.
    return TlsEchoServer::Reply{200, "quick", {}, request.path.rfind("/held", 0) == 0};
  });
  ASSERT_TRUE(server.isRunning());
  client.setCaFile(server.caFile());
  client.setMaxTransfers(3);
  // The held requests give up after a second of silence, and that is what frees a place for the
  // fourth.
  client.setStallTimeoutSeconds(1);
  auto& queue = engine::MainThreadQueue::getInstance();
  queue.drain();
  std::vector<std::string> order;
  for (const char* path : {"held-1", "held-2", "held-3", "quick"}) {
    HttpRequest r = get(server.baseUrl() + path);
    r.callback = [&order, path](const HttpResponse& response) {
      order.push_back(std::string(path) + (response.succeeded ? " ok" : " failed"));
    };
    client.send(std::move(r));
  }
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Counts arrivals at the server and not callbacks, since the held requests have not completed at
  // this point.
  while (server.requestCount() < 3 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(server.requestCount(), 3);  // before the held ones time out
  while (order.size() < 4 && std::chrono::steady_clock::now() < limit) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(order.size(), 4u);
  // The quick request would have finished first if it had been started with the others.
  EXPECT_EQ(order.back(), "quick ok");
  EXPECT_EQ(std::count(order.begin(), order.end(), "quick ok"), 1);
}

// Requests sent together go over HTTP/2 as streams of one kept-alive connection.
TEST_F(HttpClientTest, ParallelRequestsShareOneHttp2Connection) {
  client.setCaFile(nginx->caFile());
  auto& queue = engine::MainThreadQueue::getInstance();
  queue.drain();
  constexpr int COUNT = 20;
  int succeeded = 0;
  for (int i = 0; i < COUNT; ++i) {
    // Numbers 0, 5, 10 and 15 fetch the large file and the other 16 the small one, so streams of
    // unequal length overlap. The tag in the query marks this test's lines in the shared access
    // log.
    HttpRequest r = get(nginx->baseUrl() + (i % 5 ? "hello.txt" : "one-mib.bin") + "?shared-" + std::to_string(i));
    r.callback = [&succeeded](const HttpResponse& response) { succeeded += response.succeeded; };
    client.send(std::move(r));
  }
  std::vector<std::string> lines;
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for the log as well as the callbacks, because the server may write a line after the
  // client already has its response.
  while ((succeeded < COUNT || lines.size() < COUNT) && std::chrono::steady_clock::now() < limit) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The log is read from the start on each pass, so the lines of the previous pass have to go or
    // they would be counted twice.
    lines.clear();
    std::ifstream log(nginx->directory() + "/access.log");
    for (std::string line; std::getline(log, line);) {
      if (line.find("?shared-") != std::string::npos) lines.push_back(line);
    }
  }
  EXPECT_EQ(succeeded, COUNT);
  // Fatal on a mismatch, because the next line reads the first element.
  ASSERT_EQ(lines.size(), static_cast<size_t>(COUNT));
  // The text from " connection=" to the end of the line identifies the connection, and the other
  // lines are compared with the first.
  const std::string connection = lines[0].substr(lines[0].rfind(" connection="));
  for (const std::string& line : lines) {
    EXPECT_NE(line.find(" HTTP/2.0\""), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.rfind(" connection=")), connection) << line;
  }
}

// Where a dropped callback is destroyed: what it holds (a screen's reference, say)
// belongs to the main thread.
struct DropWitness {
  // Borrowed from the test, so the mutex and the list have to outlive the last copy of the
  // callback.
  std::mutex* mutex;
  std::vector<std::thread::id>* threads;
  ~DropWitness() {
    // The destructor may run on the network thread while the test thread is at work, so the list
    // is locked.
    std::lock_guard<std::mutex> lock(*mutex);
    threads->push_back(std::this_thread::get_id());
  }
};

TEST_F(HttpClientTest, ShutdownDropsUnfinishedRequestsWithoutCallbacksOnItsOwnThread) {
  TlsEchoServer staller([](const TlsEchoServer::Request&) { return TlsEchoServer::Reply{200, "", {}, true}; });
  auto local = std::make_unique<HttpClient>();
  local->setCaFile(staller.caFile());
  // Two places for three requests, so one is still waiting in the queue when the client is shut
  // down.
  local->setMaxTransfers(2);
  int calls = 0;
  std::mutex mutex;
  std::vector<std::thread::id> droppedOn;
  for (int i = 0; i < 3; ++i) {
    HttpRequest r = get(staller.baseUrl() + std::to_string(i));
    // Held by a shared pointer, so copies of the callback share one witness and its destructor
    // runs once for each request, when the last copy goes.
    std::shared_ptr<DropWitness> witness(new DropWitness{&mutex, &droppedOn});
    r.callback = [&calls, witness](const HttpResponse&) { ++calls; };
    local->send(std::move(r));
  }
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Both places must be taken by requests the server has received, or shutdown would be tested on
  // transfers that had hardly begun.
  while (staller.requestCount() < 2 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  local->shutdown();  // two are in flight and stalled, one is queued
  HttpRequest late = get(staller.baseUrl());
  late.callback = [&calls](const HttpResponse&) { ++calls; };
  // A request sent after shutdown gets no callback and does not reach the server.
  local->send(std::move(late));
  local.reset();
  // Would run any callback that had been queued in spite of the shutdown, so the zero below covers
  // those too.
  engine::MainThreadQueue::getInstance().drain();
  EXPECT_EQ(calls, 0);
  // Neither the queued request nor the late one was sent.
  EXPECT_EQ(staller.requestCount(), 2);
  std::lock_guard<std::mutex> lock(mutex);
  // Three entries, one for each request in the loop, each made on this thread; the late request
  // carries no witness.
  EXPECT_EQ(droppedOn, std::vector<std::thread::id>(3, std::this_thread::get_id()))
      << "those in flight too are dropped by shutdown(), not on the network thread";
}

}  // namespace
