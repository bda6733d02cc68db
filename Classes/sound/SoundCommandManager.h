// SoundCommandManager.h: the locked first-in, first-out queue that carries
// requests from game and loader threads to the audio thread.
#pragma once

#include <deque>
#include <memory>

#include "sound/Mutex.h"
#include "sound/SoundCommand.h"

namespace sound {

class SoundCommandManager {
 public:
  // Created during start-up, before the device runs, so the audio thread never creates it.
  static SoundCommandManager* getInstance();
  static void releaseInstance();  // drops every queued command

  void addCommand(const std::shared_ptr<SoundCommand>& command);  // safe from any thread
  void removeCommand(const void* owner);                           // safe from any thread; null removes nothing
  void removeCommand(const std::shared_ptr<SoundCommand>& command);  // safe from any thread

  // Audio thread, once per block: runs every queued command in queue order and
  // drops those that finished. The mutex is held for the walk only.
  void execute();

  size_t getCommandCount();  // safe from any thread

 private:
  SoundCommandManager() = default;

  Mutex _mutex;
  std::deque<std::shared_ptr<SoundCommand>> _commands;  // oldest first
};

}  // namespace sound
