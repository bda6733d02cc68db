// HttpClient.cpp: the network thread, a curl multi handle with a bounded set of transfers,
// completions to the main thread.
#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace engine {

namespace {

const char* const TAG = "HTTP";
constexpr long MAX_REDIRECTS = 5;
constexpr int POLL_TIMEOUT_MS = 1000;  // a safety net only: send and shutdown wake the poll

HttpClient* gInstance = nullptr;

// One request on its way: what curl writes into and points at until the transfer ends.
struct Transfer {
  HttpRequest request;
  HttpResponse response;
  uint64_t maxBodyBytes = 0;
  bool overCap = false;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = "";

  ~Transfer() { curl_slist_free_all(headers); }
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::vector<uint8_t>& body = t->response.body;
  if (body.size() + n > t->maxBodyBytes) {
    t->overCap = true;
    return 0;  // curl turns this into CURLE_WRITE_ERROR
  }
  body.insert(body.end(), data, data + n);
  return n;
}

// Logs name the server and path only: queries and user info may carry keys.
std::string urlForLog(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  size_t hostStart = out.find("://");
  if (hostStart == std::string::npos) return out;
  hostStart += 3;
  size_t at = out.find('@', hostStart);
  if (at != std::string::npos && at < out.find('/', hostStart)) out.erase(hostStart, at + 1 - hostStart);
  return out;
}

curl_slist* headerList(const HttpRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& line : request.headers) list = curl_slist_append(list, line.c_str());
  // No "Expect: 100-continue" round trip before a POST body.
  if (request.type == HttpRequest::Type::POST) list = curl_slist_append(list, "Expect:");
  return list;
}

void setOptions(CURL* easy, Transfer& transfer, const HttpClient::Settings& settings) {
  const HttpRequest& request = transfer.request;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
  // HTTP/2 where the server offers it through ALPN; a transfer that starts while the first
  // connection is still being made waits to share it rather than opening one more.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
  transfer.headers = headerList(request);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  if (request.type == HttpRequest::Type::POST) {
    static const char EMPTY[] = "";
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.data.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     request.data.empty() ? EMPTY : reinterpret_cast<const char*>(request.data.data()));
  }
}

bool isFileScheme(CURL* easy) {
  const char* scheme = nullptr;
  curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
  return scheme && strcasecmp(scheme, "file") == 0;
}

// Turns a finished transfer's outcome into its response.
void finishResponse(CURL* easy, CURLcode rc, Transfer& transfer) {
  HttpResponse& response = transfer.response;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
  if (rc != CURLE_OK) {
    response.body.clear();
    if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
      response.error = "body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else {
      response.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(rc);
    }
  } else if (isFileScheme(easy) || (response.responseCode >= 200 && response.responseCode < 300)) {
    response.succeeded = true;
  } else {
    response.error = "HTTP status " + std::to_string(response.responseCode);
  }
}

const char* methodName(HttpRequest::Type type) { return type == HttpRequest::Type::POST ? "POST" : "GET"; }

void blockSigpipe() {
  // With CURLOPT_NOSIGNAL curl leaves SIGPIPE to us; blocked here, a write to a closed
  // socket on this thread stays pending instead of ending the game.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The network thread's transfers: easy handles in the multi handle, and the spare ones.
class TransferSet {
 public:
  explicit TransferSet(CURLM* multi) : _multi(multi) {}
  ~TransferSet() {
    abortAll();
    for (CURL* easy : _spare) curl_easy_cleanup(easy);
  }

  // Stops whatever is still running and hands it back unfinished.
  std::vector<std::unique_ptr<Transfer>> abortAll() {
    std::vector<std::unique_ptr<Transfer>> aborted;
    for (auto& [easy, transfer] : _active) {
      curl_multi_remove_handle(_multi, easy);
      curl_easy_cleanup(easy);
      aborted.push_back(std::move(transfer));
    }
    _active.clear();
    return aborted;
  }

  size_t size() const { return _active.size(); }

  // False when curl could not take it; the transfer is then handed back unstarted.
  bool start(std::unique_ptr<Transfer>& transfer, const HttpClient::Settings& settings) {
    CURL* easy = nullptr;
    if (_spare.empty()) {
      easy = curl_easy_init();
    } else {
      easy = _spare.back();
      _spare.pop_back();
      curl_easy_reset(easy);
    }
    if (!easy) return false;
    transfer->maxBodyBytes = settings.maxBodyBytes;
    setOptions(easy, *transfer, settings);
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      return false;
    }
    _active.emplace(easy, std::move(transfer));
    return true;
  }

  // Runs curl, then hands every finished transfer to done (its response filled in).
  // Returns how many finished.
  template <typename Done>
  size_t step(Done&& done) {
    size_t finished = 0;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode rc = message->data.result;
      auto it = _active.find(easy);
      curl_multi_remove_handle(_multi, easy);
      _spare.push_back(easy);  // kept for the next transfer; the connections live in the multi handle
      if (it == _active.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(it->second);
      _active.erase(it);
      finishResponse(easy, rc, *transfer);
      done(std::move(transfer));
      ++finished;
    }
    return finished;
  }

  void wait() { curl_multi_poll(_multi, nullptr, 0, POLL_TIMEOUT_MS, nullptr); }

 private:
  CURLM* _multi;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> _active;
  std::vector<CURL*> _spare;
};

}  // namespace

HttpClient* HttpClient::getInstance() { return gInstance; }

void HttpClient::setInstance(HttpClient* client) { gInstance = client; }

HttpClient::HttpClient() = default;

// Started by the first request, so a run or a test that downloads nothing starts neither
// libcurl nor a thread, and the first download takes as long as it always has.
void HttpClient::startThread() {
  if (_thread.joinable()) return;
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURLM* multi = curl_multi_init();
  if (multi) curl_multi_setopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  _multi = multi;
  _thread = std::thread([this] { run(); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest request) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_stopping) {
    log(TAG, "client shut down, %s %s dropped", methodName(request.type), urlForLog(request.url).c_str());
    return;
  }
  // The completion carries the outside-work mark to the main thread, so a virtual
  // clock waits for the answer; a dropped request lets it go with its callback.
  request.callback = [callback = std::move(request.callback),
                      work = MainThreadQueue::beginOutsideWork()](const HttpResponse& response) {
    if (callback) callback(response);
  };
  _queue.push_back(std::move(request));
  startThread();
  _wake.notify_one();
  // Under the lock, so shutdown cannot free the handle in between.
  if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpClient::setCaFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  _settings.caFile = path;
}

void HttpClient::setMaxBodyBytes(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(_mutex);
  _settings.maxBodyBytes = bytes;
}

void HttpClient::setConnectTimeoutSeconds(long seconds) {
  std::lock_guard<std::mutex> lock(_mutex);
  _settings.connectTimeoutSeconds = seconds > 0 ? seconds : DEFAULT_CONNECT_TIMEOUT_SECONDS;
}

void HttpClient::setStallTimeoutSeconds(long seconds) {
  std::lock_guard<std::mutex> lock(_mutex);
  _settings.stallTimeoutSeconds = seconds > 0 ? seconds : DEFAULT_STALL_TIMEOUT_SECONDS;
}

void HttpClient::setMaxTransfers(size_t count) {
  std::lock_guard<std::mutex> lock(_mutex);
  _settings.maxTransfers = count > 0 ? count : DEFAULT_MAX_TRANSFERS;
}

void HttpClient::shutdown() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
    if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  // The dropped requests (those in flight included, handed back by the network thread)
  // are destroyed here: their callbacks may hold main-thread objects.
  std::lock_guard<std::mutex> lock(_mutex);
  _queue.clear();
  if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
  _multi = nullptr;
}

void HttpClient::run() {
  blockSigpipe();
  auto* multi = static_cast<CURLM*>(_multi);
  std::unique_ptr<TransferSet> transfers = multi ? std::make_unique<TransferSet>(multi) : nullptr;
  // A request whose answer nobody will hear goes back to the queue, for shutdown() to
  // drop on its own thread.
  auto handBack = [this](std::unique_ptr<Transfer> transfer) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(std::move(transfer->request));
  };
  auto complete = [this, &handBack](std::unique_ptr<Transfer> transfer) {
    if (_stopping) {
      handBack(std::move(transfer));
      return;
    }
    HttpRequest& request = transfer->request;
    HttpResponse& response = transfer->response;
    if (!response.succeeded) {
      log(TAG, "%s %s failed: %s", methodName(request.type), urlForLog(request.url).c_str(), response.error.c_str());
    }
    if (request.callback) {
      MainThreadQueue::getInstance().post(
          [callback = std::move(request.callback), response = std::move(response)] { callback(response); });
    }
  };
  while (true) {
    std::vector<std::unique_ptr<Transfer>> starting;
    Settings settings;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      const size_t running = transfers ? transfers->size() : 0;
      _wake.wait(lock, [&] { return _stopping || !_queue.empty() || running > 0; });
      if (_stopping) break;
      while (!_queue.empty() && running + starting.size() < _settings.maxTransfers) {
        starting.push_back(std::make_unique<Transfer>());
        starting.back()->request = std::move(_queue.front());
        _queue.pop_front();
      }
      if (!starting.empty()) settings = _settings;
    }
    for (auto& transfer : starting) {
      if (!transfers || !transfers->start(transfer, settings)) {
        transfer->response.error = "cannot start libcurl";
        complete(std::move(transfer));
      }
    }
    if (!transfers) continue;
    // Freed places are filled before waiting; the wait ends on socket activity or a wake-up.
    if (transfers->step(complete) == 0 && transfers->size() > 0) transfers->wait();
  }
  if (transfers) {
    for (auto& transfer : transfers->abortAll()) handBack(std::move(transfer));
  }
  transfers.reset();  // before shutdown frees the multi handle
}

}  // namespace engine
