// TlsEchoServer.h: a tiny HTTPS server on 127.0.0.1 whose answers a test writes itself.
//
//   testing_support::TlsEchoServer echo;                       // answers with what it got
//   testing_support::TlsEchoServer api([](const auto& req) {   // or a handler of your own
//     return testing_support::TlsEchoServer::Reply{200, "{\"ok\":true}"};
//   });
//   client.setCaFile(api.caFile());
//   client.send({.type = POST, .url = api.baseUrl() + "login", ...});
//
// It listens on a port the kernel picks, so servers never collide. Each connection gets
// its own thread and carries one request (the answer says "Connection: close"). Requests
// need a Content-Length for a body; chunked request bodies are not understood. Handlers
// run on the connection threads, so a handler that records requests must lock.
// The certificate is made at test time (TestCertificate); its file is the CA file.
//
// Failure simulations:
//   - a stall: a reply with stall = true sends nothing and holds the connection open
//     until the server is destroyed (for client stall time-outs);
//   - a dropped connection: announcedLength larger than the body sent;
//   - a refused connection: use ClosedPort, not this class;
//   - a host name mismatch: pass other altNames, e.g. "DNS:elsewhere.example".
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace testing_support {

class TlsEchoServer {
 public:
  struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // as sent, with the query: "/api/login?x=1"
    std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
    std::string body;

    // Value of the first header with that name (case-insensitive), "" when none.
    std::string header(const std::string& name) const;
  };

  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;  // extra complete lines, "Content-Type: application/json"
    bool stall = false;                // send nothing, hold the connection until shutdown
    bool omitLength = false;           // no Content-Length: the body ends when the connection closes
    // The Content-Length sent in place of the body's size; a larger one is a reply cut
    // short: the connection closes after the body (a drop in the middle of a download).
    std::optional<size_t> announcedLength = std::nullopt;
  };

  using Handler = std::function<Reply(const Request&)>;

  // Starts listening at once; check isRunning().
  explicit TlsEchoServer(Handler handler = echo,
                         const std::string& altNames = "IP:127.0.0.1,DNS:localhost");
  ~TlsEchoServer();  // releases stalled connections and joins every thread
  TlsEchoServer(const TlsEchoServer&) = delete;
  TlsEchoServer& operator=(const TlsEchoServer&) = delete;

  bool isRunning() const { return _listenFd >= 0; }
  int port() const { return _port; }
  std::string baseUrl() const;  // "https://127.0.0.1:PORT/"
  const std::string& caFile() const { return _caFile; }
  int requestCount() const { return _requests.load(); }  // requests answered or stalled so far

  // The default handler: status 200 and a body of "METHOD PATH\n", then one
  // "Name: value\n" per request header, then an empty line, then the request body.
  static Reply echo(const Request& request);

 private:
  void acceptLoop();
  void serve(int fd);
  void waitForShutdown();

  Handler _handler;
  std::string _caFile;
  SSL_CTX* _ctx = nullptr;
  int _listenFd = -1;
  int _port = 0;
  std::atomic<bool> _stopping{false};
  std::atomic<int> _requests{0};
  std::mutex _mutex;
  std::condition_variable _stopped;
  std::vector<std::thread> _connections;
  std::thread _acceptThread;
};

}  // namespace testing_support
