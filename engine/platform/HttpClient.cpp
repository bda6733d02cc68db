// HttpClient.cpp: the network thread, one reused curl easy handle, completions to the main thread.
#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>

#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace engine {

namespace {

const char* const TAG = "HTTP";
constexpr long MAX_REDIRECTS = 5;

HttpClient* gInstance = nullptr;

struct Transfer {
  std::vector<uint8_t>* body;
  uint64_t maxBodyBytes;
  bool overCap;
  const std::atomic<bool>* stopping;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body->size() + n > t->maxBodyBytes) {
    t->overCap = true;
    return 0;  // curl turns this into CURLE_WRITE_ERROR
  }
  t->body->insert(t->body->end(), data, data + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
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

void setOptions(CURL* easy, const HttpRequest& request, const HttpClient::Settings& settings,
                Transfer& transfer, char* errorText) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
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

HttpResponse perform(CURL* easy, const HttpRequest& request, const HttpClient::Settings& settings,
                     const std::atomic<bool>& stopping) {
  HttpResponse response;
  Transfer transfer{&response.body, settings.maxBodyBytes, false, &stopping};
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_reset(easy);
  setOptions(easy, request, settings, transfer, errorText);
  curl_slist* headers = headerList(request);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  CURLcode rc = curl_easy_perform(easy);
  curl_slist_free_all(headers);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);

  if (rc != CURLE_OK) {
    response.body.clear();
    if (transfer.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
      response.error = "body larger than " + std::to_string(settings.maxBodyBytes) + " bytes";
    } else {
      response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
    }
  } else if (isFileScheme(easy) || (response.responseCode >= 200 && response.responseCode < 300)) {
    response.succeeded = true;
  } else {
    response.error = "HTTP status " + std::to_string(response.responseCode);
  }
  return response;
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

void HttpClient::shutdown() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
  // The dropped requests (the one in flight included, handed back by the network
  // thread) are destroyed here: their callbacks may hold main-thread objects.
  std::lock_guard<std::mutex> lock(_mutex);
  _queue.clear();
}

void HttpClient::run() {
  blockSigpipe();
  // One handle for the thread's life keeps connections alive between requests.
  CURL* easy = curl_easy_init();
  while (true) {
    HttpRequest request;
    Settings settings;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) break;
      request = std::move(_queue.front());
      _queue.pop_front();
      settings = _settings;
    }
    HttpResponse response;
    if (!easy) {
      response.error = "cannot start libcurl";
    } else {
      response = perform(easy, request, settings, _stopping);
    }
    if (_stopping) {
      std::lock_guard<std::mutex> lock(_mutex);
      _queue.push_front(std::move(request));  // for shutdown() to drop on its own thread
      break;
    }
    if (!response.succeeded) {
      log(TAG, "%s %s failed: %s", methodName(request.type), urlForLog(request.url).c_str(), response.error.c_str());
    }
    if (request.callback) {
      MainThreadQueue::getInstance().post(
          [callback = std::move(request.callback), response = std::move(response)] { callback(response); });
    }
  }
  if (easy) curl_easy_cleanup(easy);
}

}  // namespace engine
