// NginxServer.h: a private nginx serving a directory over HTTPS on 127.0.0.1, for tests.
//
//   testing_support::NginxServer server(contentDir);
//   ASSERT_TRUE(server.isRunning()) << server.errorLog();
//   client.setCaFile(server.caFile());
//   client.send({.url = server.baseUrl() + "configs/configs.json", ...});
//
// Everything nginx writes (config, pid, temp paths, logs, the certificate) lives in a
// fresh temporary directory, so any number of servers can run side by side, also from
// test cases that ctest runs in parallel. The port is chosen at random below the
// ephemeral range and retried when taken. nginx runs in the foreground as a child of
// the test (never as a system service) and is stopped with SIGQUIT by the destructor.
// It speaks HTTP/2 and HTTP/1.1 on its TLS listener (chosen by ALPN), and its access.log
// ends each line with "connection=N", the serial number of the connection that carried it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class NginxServer {
 public:
  // A location forwarded to another server, e.g. {"/api/", echo.baseUrl()}: nginx passes
  // "/api/x" on as "<upstream>x". An https upstream's certificate is not checked (loopback only).
  struct Proxy {
    std::string location;  // starts and ends with "/"
    std::string upstream;  // "http://127.0.0.1:PORT/" or "https://127.0.0.1:PORT/"
  };

  // Serves rootDir (absolute path) read-only; blocks until nginx accepts connections or
  // gives up (about 10 s). Check isRunning() before use.
  explicit NginxServer(const std::string& rootDir, const std::vector<Proxy>& proxies = {});
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Stops nginx; restart() starts it again on the same port with the same certificate
  // (false when it does not come up, e.g. the port was taken meanwhile). For "server
  // down, then back" tests: a client keeps the address and the CA file.
  void stop();
  bool restart();

  bool isRunning() const { return _pid > 0; }
  int port() const { return _port; }
  std::string baseUrl() const;                              // "https://127.0.0.1:PORT/"
  std::string caFile() const { return _dir + "/server.crt"; }  // trusts this server's certificate
  const std::string& directory() const { return _dir; }    // config, logs, certificate
  std::string errorLog() const;                             // contents of error.log, for failure messages

 private:
  bool startOnce();
  void writeConfig() const;

  std::string _root;
  std::vector<Proxy> _proxies;
  std::string _dir;
  int _port = 0;
  pid_t _pid = -1;
};

}  // namespace testing_support
