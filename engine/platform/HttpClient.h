// HttpClient.h: GET and POST over libcurl's multi interface on one network thread. Up to
// setMaxTransfers() requests run at once and the rest wait, started in the order sent;
// connections stay alive between requests, and where the server offers HTTP/2 the
// transfers share one connection as streams. Each completion is posted to MainThreadQueue
// as its transfer ends, so callbacks run on the main thread in the frame loop's drain, in
// the order the transfers finished (which need not be the order sent).
//
// Certificates and host names are always verified; setCaFile adds trust for a private
// server (--ca-file, KORUMELI_CA_FILE). Only http, https and file are spoken; redirects
// are followed to http and https only. Failures arrive as an unsuccessful response,
// never as an exception.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/HttpRequest.h"

namespace engine {

class HttpClient {
 public:
  static constexpr uint64_t DEFAULT_MAX_BODY_BYTES = 64ull * 1024 * 1024;
  static constexpr long DEFAULT_CONNECT_TIMEOUT_SECONDS = 15;
  static constexpr long DEFAULT_STALL_TIMEOUT_SECONDS = 30;
  // On loopback 4 already keep the server busy (docs/performance.md); the rest hide the
  // round trip of a distant server.
  static constexpr size_t DEFAULT_MAX_TRANSFERS = 12;

  // The engine context's client, shared by the game; null while no context is built.
  static HttpClient* getInstance();

  HttpClient();   // the network thread starts with the first request
  ~HttpClient();  // shutdown()
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Safe from any thread. Queues the request; the callback runs later on the main thread.
  void send(HttpRequest request);

  // Settings, safe from any thread; each request uses the values current when it starts.
  void setCaFile(const std::string& path);          // "" : the system's store only
  void setMaxBodyBytes(uint64_t bytes);             // a longer body fails the request
  void setConnectTimeoutSeconds(long seconds);      // connecting, TLS handshake included
  void setStallTimeoutSeconds(long seconds);        // fails when under 1 byte/s for this long
  void setMaxTransfers(size_t count);               // at once; 0 restores the default

  // Stops the network thread and joins it. The requests in flight are aborted and they and
  // every queued request are dropped without a callback: after shutdown the frame loop
  // no longer runs, so nobody is left to hear them. Later sends are dropped too. The
  // dropped callbacks are destroyed on the calling thread (the main thread).
  void shutdown();

 public:
  struct Settings {
    std::string caFile;
    uint64_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    long connectTimeoutSeconds = DEFAULT_CONNECT_TIMEOUT_SECONDS;
    long stallTimeoutSeconds = DEFAULT_STALL_TIMEOUT_SECONDS;
    size_t maxTransfers = DEFAULT_MAX_TRANSFERS;
  };

 private:
  friend class EngineContext;  // installs its own client as the one getInstance() returns
  static void setInstance(HttpClient* client);

  void startThread();  // under _mutex; once
  void run();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<HttpRequest> _queue;
  Settings _settings;
  std::atomic<bool> _stopping{false};
  void* _multi = nullptr;  // the curl multi handle; only curl_multi_wakeup is called off its thread
  std::thread _thread;
};

}  // namespace engine
