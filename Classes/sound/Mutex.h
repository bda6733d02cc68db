// Mutex.h: a plain (non-recursive) POSIX mutex; only the command queue uses it.
#pragma once

#include <pthread.h>

namespace sound {

class Mutex {
 public:
  Mutex() { initialize(); }
  virtual ~Mutex() { finalize(); }
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  int initialize();  // 0 on success
  void finalize();
  void lock() { pthread_mutex_lock(&_mutex); }
  void unlock() { pthread_mutex_unlock(&_mutex); }

 private:
  pthread_mutex_t _mutex;
};

}  // namespace sound
