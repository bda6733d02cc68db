// ContentServer.cpp: the base address of the content server.
#include "platform/ContentServer.h"

namespace {
std::string gBaseUrl;
}

const std::string& ContentServer::getBaseUrl() { return gBaseUrl; }

void ContentServer::setBaseUrl(const std::string& url) {
  gBaseUrl = url;
  if (!gBaseUrl.empty() && gBaseUrl.back() != '/') gBaseUrl += '/';
}

std::string ContentServer::urlOf(const std::string& path) { return gBaseUrl + path; }
