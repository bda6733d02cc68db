// NativeBridge.h: the process-wide host bridge. Game thread only.
#pragma once

#include "platform/INativeBridge.h"

class NativeBridge {
 public:
  // Creates the desktop bridge on first use; it lives for the whole process.
  static INativeBridge* getInstance();
  // Replaces the bridge (not owned; null restores the built-in one). For tests and ports.
  static void setInstance(INativeBridge* bridge);
  // Convenience for the result screen.
  static void tweet(const std::string& text, const std::string& imagePath) { getInstance()->tweet(text, imagePath); }
  static void* getAdParent() { return getInstance()->getAdParent(); }
};
