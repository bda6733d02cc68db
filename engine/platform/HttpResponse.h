// HttpResponse.h: what a finished request hands to its callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
  // A 2xx answer for http(s), a file read whole for file://. Everything else (transport
  // errors, time-outs, untrusted certificates, a body over the cap, a 404) is false.
  bool succeeded = false;
  long responseCode = 0;      // HTTP status; 0 for file:// and when no answer came
  std::vector<uint8_t> body;  // the answer's body (also kept for an HTTP error status)
  std::string error;          // why it failed, for logs; empty on success
};

}  // namespace engine
