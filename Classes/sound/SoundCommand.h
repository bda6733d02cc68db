// SoundCommand.h: a request queued by game code and run by the audio thread at
// the start of a block.
#pragma once

namespace sound {

class SoundCommand {
 public:
  explicit SoundCommand(void* owner) : _owner(owner) {}
  // Runs on the audio thread with the queue's mutex held: must not queue or
  // remove commands. Non-zero: finished, drop me; zero: run me again next block.
  virtual int execute() = 0;
  virtual ~SoundCommand() = default;

  void* getOwner() const { return _owner; }

 protected:
  void* _owner;  // the object the command acts on; used for removal
};

}  // namespace sound
