// INativeBridge.h: what the game needs from the host system beyond the engine:
// version texts, an installation id, sharing, local notifications, the ad host view.
// Game thread only.
#pragma once

#include <string>

class INativeBridge {
 public:
  virtual std::string getVersion() = 0;    // shown on the title screen
  virtual std::string getBuildCode() = 0;  // shown next to the version
  virtual std::string getUserId() = 0;     // this installation's id (the analytics user id)
  virtual void excludeBackupFile(const std::string& path) = 0;  // keeps a downloaded file out of backups
  __attribute__((format(printf, 2, 3))) virtual void log(const char* format, ...) = 0;
  virtual void cacheClear() = 0;
  virtual void share(const std::string& service, const std::string& text, const std::string& imagePath) = 0;
  virtual void addLocalNotification(long when, const std::string& message) = 0;
  virtual void clearAllLocalNotification() = 0;
  virtual void* getAdParent() = 0;  // the host view ad views attach to (opaque; may be null)
  virtual void tweet(const std::string& text, const std::string& imagePath) = 0;  // share("twitter", ...)

  // Declared last so the operations above keep their slot order.
  virtual ~INativeBridge() = default;
};
