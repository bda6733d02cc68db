// SoundCommandCallFunction.cpp: one-shot function commands.
#include "sound/SoundCommandCallFunction.h"

#include <utility>

#include "sound/SoundCommandManager.h"

namespace sound {

// Wraps a function and its owner as a command that create queues at once and execute runs a single
// time, passing the owner.
SoundCommandCallFunction::SoundCommandCallFunction(void* owner, Function function)
    : SoundCommand(owner), _function(std::move(function)) {}

int SoundCommandCallFunction::execute() {
  if (_function) _function(_owner);
  // Non-zero even when the function is empty, so the queue drops the command after one run.
  return 1;
}

std::shared_ptr<SoundCommandCallFunction> SoundCommandCallFunction::create(void* owner, Function function) {
  auto command = std::make_shared<SoundCommandCallFunction>(owner, std::move(function));
  SoundCommandManager::getInstance()->addCommand(command);
  return command;
}

}  // namespace sound
