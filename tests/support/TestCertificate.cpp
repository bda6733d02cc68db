// TestCertificate.cpp: runs "openssl req -x509" for a throwaway key and certificate.
#include "support/TestCertificate.h"

#include <filesystem>

#include "support/Process.h"

namespace testing_support {

// Both paths are set before the command runs and stay set when it fails, so check isValid() before
// using them.
TestCertificate::TestCertificate(const std::string& dir, const std::string& altNames)
    : _certFile(dir + "/server.crt"), _keyFile(dir + "/server.key") {
  // The -nodes option leaves the key unencrypted, so a server can load it without a pass phrase.
  int rc = runProcess({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", _keyFile, "-out", _certFile, "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=" + altNames},
                      dir + "/openssl.log");
  _valid = rc == 0 && std::filesystem::exists(_certFile) && std::filesystem::exists(_keyFile);
}

}  // namespace testing_support
