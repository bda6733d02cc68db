// TestCertificate.h: a self-signed server certificate made at test time with the
// openssl command, for the loopback HTTPS servers of the tests.
#pragma once

#include <string>

namespace testing_support {

class TestCertificate {
 public:
  // Writes server.key and server.crt into dir (which must exist): an EC P-256 key and a
  // certificate valid for two days whose subjectAltName is altNames. The certificate is
  // its own CA: hand certFile() to a client as the CA file to trust it.
  explicit TestCertificate(const std::string& dir,
                           const std::string& altNames = "IP:127.0.0.1,DNS:localhost");

  bool isValid() const { return _valid; }  // false when openssl failed (see dir/openssl.log)
  const std::string& certFile() const { return _certFile; }
  const std::string& keyFile() const { return _keyFile; }

 private:
  std::string _certFile;
  std::string _keyFile;
  bool _valid = false;
};

}  // namespace testing_support
