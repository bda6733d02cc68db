// TlsEchoServer.cpp: OpenSSL accept loop, one thread per connection, minimal HTTP/1.1 parsing.
#include "support/TlsEchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>

#include "support/TestCertificate.h"
#include "support/TestPaths.h"

namespace testing_support {

namespace {

// Tested before each read, so the buffer can pass this limit by up to one chunk of 16384 bytes.
constexpr size_t MAX_HEAD_BYTES = 64 * 1024;
constexpr size_t MAX_BODY_BYTES = 64 * 1024 * 1024;
constexpr int SOCKET_TIMEOUT_SECONDS = 10;

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Returns false alike for an orderly close, an error and a socket time-out; the callers give up on
// each.
bool readMore(SSL* ssl, std::string& buffer) {
  char chunk[16384];
  int n = SSL_read(ssl, chunk, sizeof chunk);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(n));
  return true;
}

// SSL_write may take only part of the data, so the loop goes on from the count already written.
bool writeAll(SSL* ssl, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    int n = SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads one request; false when the client sent something unusable or went away.
bool readRequest(SSL* ssl, TlsEchoServer::Request& request) {
  std::string buffer;
  size_t headEnd;
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > MAX_HEAD_BYTES || !readMore(ssl, buffer)) return false;
  }
  std::string head = buffer.substr(0, headEnd);
  // Reads do not stop at the blank line, so the start of the body may already be in the buffer.
  std::string rest = buffer.substr(headEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  size_t sp1 = requestLine.find(' ');
  // When sp1 is npos, sp1 + 1 wraps to 0 and the search is harmless; the next line rejects the
  // request. For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters
  // from 4.
  size_t sp2 = requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  request.method = requestLine.substr(0, sp1);
  request.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // The head was cut before its final line break, so the last header finds no further one and
  // lineEnd becomes npos, which ends the loop. A line without a colon is skipped.
  while (lineEnd != std::string::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
  }
  // Without a Content-Length the body is taken as empty, even if bytes followed the head.
  size_t length = 0;
  std::string lengthText = request.header("Content-Length");
  if (!lengthText.empty()) {
    auto [ptr, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (ec != std::errc() || length > MAX_BODY_BYTES) return false;
  }
  while (rest.size() < length) {
    if (!readMore(ssl, rest)) return false;
  }
  // Bytes past the announced length are dropped, since a connection carries one request.
  request.body = rest.substr(0, length);
  return true;
}

std::string formatReply(const TlsEchoServer::Reply& reply) {
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  // omitLength wins over announcedLength. With a body of 5 bytes and announcedLength 10, the
  // client is still waiting for 5 bytes when the connection closes.
  if (!reply.omitLength) {
    out += "Content-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
  }
  out += "Connection: close\r\n";
  for (const auto& line : reply.headers) out += line + "\r\n";
  out += "\r\n";
  return out + reply.body;
}

// A write to a peer that has gone raises SIGPIPE on the writing thread; keep it pending
// there instead of letting it end the test program.
void blockSigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

std::string TlsEchoServer::Request::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return {};
}

TlsEchoServer::Reply TlsEchoServer::echo(const Request& request) {
  Reply reply;
  reply.body = request.method + " " + request.path + "\n";
  for (const auto& [key, value] : request.headers) reply.body += key + ": " + value + "\n";
  reply.body += "\n" + request.body;
  return reply;
}

// Each early return leaves _listenFd at -1, so isRunning() is false. The temporary directory stays
// until the process exits, which keeps caFile() readable for clients.
TlsEchoServer::TlsEchoServer(Handler handler, const std::string& altNames) : _handler(std::move(handler)) {
  std::string dir = makeTempDir("tlsecho");
  if (dir.empty()) return;
  TestCertificate cert(dir, altNames);
  if (!cert.isValid()) return;
  _caFile = cert.certFile();
  _ctx = SSL_CTX_new(TLS_server_method());
  if (!_ctx || SSL_CTX_use_certificate_chain_file(_ctx, cert.certFile().c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(_ctx, cert.keyFile().c_str(), SSL_FILETYPE_PEM) != 1) {
    return;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is zero, so bind lets the kernel choose one and getsockname reads it back.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 32) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) close(fd);
    return;
  }
  _port = ntohs(addr.sin_port);
  // Set before the thread starts, because acceptLoop() polls it.
  _listenFd = fd;
  _acceptThread = std::thread([this] { acceptLoop(); });
}

TlsEchoServer::~TlsEchoServer() {
  {
    // Changing the flag under the mutex keeps a stalled thread from missing the notification
    // between testing the flag and going to sleep.
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _stopped.notify_all();
  if (_acceptThread.joinable()) _acceptThread.join();
  // No new connection threads after the accept loop is gone.
  for (auto& t : _connections) t.join();
  if (_listenFd >= 0) close(_listenFd);
  // Freed after the joins, since serve() creates its SSL objects from this context.
  SSL_CTX_free(_ctx);
}

std::string TlsEchoServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }

void TlsEchoServer::acceptLoop() {
  while (!_stopping) {
    pollfd p{_listenFd, POLLIN, 0};
    // The 50 ms limit lets the loop notice _stopping without a new connection, so the destructor's
    // join does not hang here.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(_mutex);
    // A finished thread stays in the list until the destructor joins it.
    _connections.emplace_back([this, fd] { serve(fd); });
  }
}

void TlsEchoServer::serve(int fd) {
  blockSigpipe();
  timeval timeout{SOCKET_TIMEOUT_SECONDS, 0};
  // These limits bound each blocking read and write, so a silent client cannot hold up the
  // destructor's join forever.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  SSL* ssl = SSL_new(_ctx);
  SSL_set_fd(ssl, fd);
  Request request;
  if (SSL_accept(ssl) == 1 && readRequest(ssl, request)) {
    Reply reply = _handler ? _handler(request) : Reply{500, "no handler"};
    // Counted before the reply is written, so a client that has its answer is already included in
    // requestCount().
    ++_requests;
    if (reply.stall) {
      // Blocks this thread with the socket open until the destructor sets _stopping.
      waitForShutdown();
    } else if (writeAll(ssl, formatReply(reply))) {
      SSL_shutdown(ssl);
    }
  }
  SSL_free(ssl);
  ERR_clear_error();
  // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it is closed
  // here.
  close(fd);
}

void TlsEchoServer::waitForShutdown() {
  std::unique_lock<std::mutex> lock(_mutex);
  // The predicate makes this return at once when shutdown has already begun, and guards against
  // spurious wake-ups.
  _stopped.wait(lock, [this] { return _stopping.load(); });
}

}  // namespace testing_support
