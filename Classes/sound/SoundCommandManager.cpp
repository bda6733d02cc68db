// SoundCommandManager.cpp: the command queue and its walk.
#include "sound/SoundCommandManager.h"

#include <algorithm>

namespace sound {

namespace {
// Keeps commands in a deque behind one mutex: other threads append at the back, and the audio
// thread walks from the front once per block. Lock holds the mutex for a scope, so every return
// releases it. Removal from another thread waits for a walk in progress, so a removed command is
// not still running when the call returns.
SoundCommandManager* gInstance = nullptr;

// Scoped lock over our Mutex.
class Lock {
 public:
  explicit Lock(Mutex& mutex) : _mutex(mutex) { _mutex.lock(); }
  ~Lock() { _mutex.unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Mutex& _mutex;
};
}  // namespace

SoundCommandManager* SoundCommandManager::getInstance() {
  if (!gInstance) gInstance = new SoundCommandManager();
  return gInstance;
}

void SoundCommandManager::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

void SoundCommandManager::addCommand(const std::shared_ptr<SoundCommand>& command) {
  if (!command) return;
  Lock lock(_mutex);
  _commands.push_back(command);
}

void SoundCommandManager::removeCommand(const void* owner) {
  // Commands made with a null owner can be removed only through the other overload.
  if (!owner) return;
  Lock lock(_mutex);
  std::erase_if(_commands, [owner](const auto& c) { return c->getOwner() == owner; });
}

void SoundCommandManager::removeCommand(const std::shared_ptr<SoundCommand>& command) {
  Lock lock(_mutex);
  std::erase_if(_commands, [&command](const auto& c) { return c == command; });
}

void SoundCommandManager::execute() {
  Lock lock(_mutex);
  for (auto it = _commands.begin(); it != _commands.end();) {
    if ((*it)->execute() != 0) {
      // erase returns the following command, so none is skipped; unfinished ones keep their place.
      it = _commands.erase(it);
    } else {
      ++it;
    }
  }
}

size_t SoundCommandManager::getCommandCount() {
  Lock lock(_mutex);
  return _commands.size();
}

}  // namespace sound
