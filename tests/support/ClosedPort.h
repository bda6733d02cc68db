// ClosedPort.h: a loopback port that refuses connections, for "connection refused" tests.
// The socket is bound but never listens, so nothing else can take the port while the
// object lives and every connection attempt gets a reset at once.
#pragma once

#include <string>

namespace testing_support {

class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return _port; }  // 0 when no port could be bound
  std::string url(const std::string& scheme = "https") const;  // "https://127.0.0.1:PORT/"

 private:
  int _fd = -1;
  int _port = 0;
};

}  // namespace testing_support
