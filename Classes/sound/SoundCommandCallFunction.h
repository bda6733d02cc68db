// SoundCommandCallFunction.h: a one-shot command that calls a function with its owner.
#pragma once

#include <functional>
#include <memory>

#include "sound/SoundCommand.h"

namespace sound {

class SoundCommandCallFunction : public SoundCommand {
 public:
  using Function = std::function<void(void*)>;

  SoundCommandCallFunction(void* owner, Function function);
  int execute() override;  // audio thread; always finishes

  // Safe from any thread: makes the command and queues it.
  static std::shared_ptr<SoundCommandCallFunction> create(void* owner, Function function);

 private:
  Function _function;
};

}  // namespace sound
