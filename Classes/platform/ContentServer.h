// ContentServer.h: the content server's base address, set once at start-up from
// the run's settings (--content-url). Every catalogue, asset and package request
// is this address followed by a relative path. Game thread only.
#pragma once

#include <string>

class ContentServer {
 public:
  static const std::string& getBaseUrl();        // ends in "/" (or is empty before start-up)
  static void setBaseUrl(const std::string& url);  // a missing final "/" is added
  static std::string urlOf(const std::string& path);  // base address + path

  static constexpr const char* CATALOGUE_PATH = "configs/configs.json";
};
