// HttpRequest.h: one request for HttpClient: method, address, body, header lines, completion.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HttpResponse.h"

namespace engine {

struct HttpRequest {
  enum class Type { GET, POST };

  Type type = Type::GET;
  std::string url;                   // http://, https:// or file://
  std::vector<uint8_t> data;         // POST body, sent as it is
  std::vector<std::string> headers;  // complete lines, "Content-Type: application/json"
  // Runs on the main thread, in the frame loop's drain of MainThreadQueue. May be empty.
  std::function<void(const HttpResponse&)> callback;
};

}  // namespace engine
