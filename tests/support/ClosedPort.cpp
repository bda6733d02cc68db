// ClosedPort.cpp: binds 127.0.0.1:0 and holds it without listen().
#include "support/ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// Reserves a loopback port for the object's lifetime by keeping a bound socket open, and builds
// URLs that point at it. If any step fails, the port stays 0.
ClosedPort::ClosedPort() {
  _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The address still has port 0, so the system picks a free one, and getsockname reads it back.
  if (bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    _port = ntohs(addr.sin_port);
  }
}

ClosedPort::~ClosedPort() {
  if (_fd >= 0) close(_fd);
}

std::string ClosedPort::url(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(_port) + "/";
}

}  // namespace testing_support
