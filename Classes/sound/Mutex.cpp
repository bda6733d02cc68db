// Mutex.cpp: creation and destruction of the POSIX mutex.
#include "sound/Mutex.h"

namespace sound {

int Mutex::initialize() { return pthread_mutex_init(&_mutex, nullptr); }

void Mutex::finalize() { pthread_mutex_destroy(&_mutex); }

}  // namespace sound
