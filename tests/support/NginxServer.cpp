// NginxServer.cpp: writes a self-contained nginx.conf, starts nginx and waits for it.
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "support/Process.h"
#include "support/TestCertificate.h"
#include "support/TestPaths.h"

namespace testing_support {

namespace {

constexpr int FIRST_PORT = 20000;  // below Linux's ephemeral range (32768..)
constexpr int LAST_PORT = 32000;
constexpr int START_ATTEMPTS = 8;

sockaddr_in loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

bool canBind(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr = loopback(port);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

int pickPort() {
  static thread_local std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> dist(FIRST_PORT, LAST_PORT);
  for (int i = 0; i < 100; ++i) {
    int port = dist(rng);
    if (canBind(port)) return port;
  }
  return 0;
}

bool accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr = loopback(port);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

bool hasExited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

void stopProcess(pid_t pid) {
  // QUIT lets nginx finish open requests; TERM and KILL only if it hangs.
  const int signals[] = {SIGQUIT, SIGTERM, SIGKILL};
  for (int sig : signals) {
    kill(pid, sig);
    for (int i = 0; i < 250; ++i) {
      if (hasExited(pid)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

}  // namespace

NginxServer::NginxServer(const std::string& rootDir, const std::vector<Proxy>& proxies)
    : _root(rootDir), _proxies(proxies) {
  _dir = makeTempDir("nginx");
  if (_dir.empty() || !TestCertificate(_dir).isValid()) return;
  for (const char* sub : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    std::filesystem::create_directories(_dir + "/temp/" + sub);
  }
  for (int attempt = 0; attempt < START_ATTEMPTS; ++attempt) {
    _port = pickPort();
    if (_port != 0 && startOnce()) return;
  }
}

NginxServer::~NginxServer() { stop(); }

void NginxServer::stop() {
  if (_pid > 0) stopProcess(_pid);
  _pid = -1;
}

bool NginxServer::restart() {
  stop();
  return _port != 0 && startOnce();
}

std::string NginxServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }

std::string NginxServer::errorLog() const {
  std::ifstream in(_dir + "/error.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool NginxServer::startOnce() {
  std::filesystem::remove(_dir + "/nginx.pid");
  writeConfig();
  pid_t pid = spawnProcess({"nginx", "-p", _dir, "-c", _dir + "/nginx.conf", "-e", _dir + "/error.log"},
                           _dir + "/stdout.log");
  if (pid < 0) return false;
  // nginx writes its pid file only after binding its sockets, so a connection that
  // succeeds once the file exists reaches this nginx, not whoever else took the port.
  for (int i = 0; i < 500; ++i) {
    if (hasExited(pid)) return false;
    if (std::filesystem::exists(_dir + "/nginx.pid") && accepts(_port)) {
      _pid = pid;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stopProcess(pid);
  return false;
}

void NginxServer::writeConfig() const {
  const std::string& d = _dir;
  std::ofstream conf(d + "/nginx.conf");
  conf << "daemon off;\nmaster_process on;\nworker_processes 1;\n";
  // As root nginx would hand its workers to "nobody", who cannot read the temp dirs.
  if (geteuid() == 0) conf << "user root;\n";
  // A client's idle HTTP/2 connection would otherwise hold a stopping nginx for the 5 s
  // of its lingering close; lingering itself stays, so no answer is cut by a reset.
  conf << "worker_shutdown_timeout 200ms;\n";
  conf << "pid " << d << "/nginx.pid;\n"
       << "error_log " << d << "/error.log info;\n"
       << "events { worker_connections 64; }\n"
       << "http {\n"
       // The combined format with the connection's serial number: requests that share a number
       // came over one kept-alive connection.
       << "  log_format korumeli '$remote_addr - $remote_user [$time_local] \"$request\" $status "
          "$body_bytes_sent \"$http_referer\" \"$http_user_agent\" connection=$connection';\n"
       << "  access_log " << d << "/access.log korumeli;\n"

       << "  client_body_temp_path " << d << "/temp/client_body;\n"
       << "  proxy_temp_path " << d << "/temp/proxy;\n"
       << "  fastcgi_temp_path " << d << "/temp/fastcgi;\n"
       << "  uwsgi_temp_path " << d << "/temp/uwsgi;\n"
       << "  scgi_temp_path " << d << "/temp/scgi;\n"
       << "  types { application/json json; image/jpeg jpg; image/png png; audio/ogg ogg; "
          "application/zip zip; text/plain txt; text/html html; }\n"
       << "  default_type application/octet-stream;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << _port << " ssl http2;\n"
       << "    server_name localhost;\n"
       << "    ssl_certificate " << d << "/server.crt;\n"
       << "    ssl_certificate_key " << d << "/server.key;\n"
       << "    root " << _root << ";\n"
       << "    location / { }\n";
  for (const auto& p : _proxies) {
    conf << "    location " << p.location << " { proxy_pass " << p.upstream
         << "; proxy_ssl_verify off; proxy_request_buffering off; }\n";
  }
  conf << "  }\n}\n";
}

}  // namespace testing_support
