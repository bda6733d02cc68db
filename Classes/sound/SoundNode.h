// SoundNode.h: a node of the sound tree (root mixer above, sources below).
// The gain applied to a source is the product of its own volume and its ancestors'.
//
//   Sound::_root (SoundMixer, not pooled)
//     +-- SoundSource (BGM)
//     +-- SoundSource (SE voice) ...
//
// Volumes, children and parent links belong to the audio thread: game code changes
// them only through queued commands (setVolume, startFade, play, resume).
#pragma once

#include <cstdint>
#include <vector>

#include "sound/SoundTypes.h"

namespace sound {

class SoundNode {
 public:
  SoundNode();
  SoundNode(const SoundNode&) = delete;
  SoundNode& operator=(const SoundNode&) = delete;
  // Removes the node's queued commands and takes it out of its parent: on the
  // thread that frees swept nodes once the sweep has cut its links (leaveTree), or
  // at shutdown once the device is stopped.
  virtual ~SoundNode();

  virtual int getType() = 0;
  virtual void play(bool loop) = 0;
  virtual void stop() = 0;
  virtual void resume() = 0;
  virtual long long getPosition() = 0;  // frames
  virtual bool isPlay() = 0;
  virtual bool isStop() = 0;
  virtual void updateStatus() = 0;  // audio thread
  // Audio thread: add this node's part of the block into out.
  virtual void writeBuffer(int16_t* out, int frameCount, const sound_info_t& outFormat) = 0;

  // Queued; safe from any thread. Takes effect at the next block.
  void setVolume(float volume);
  void setVolume(int volume);  // 0..127 (clamped), square law
  void startFade(float targetVolume, int durationMs);

  // Audio thread.
  float getCalculatedVolume() const;
  float getVolume() const { return _volume; }
  void setVolumeNow(float volume) { _volume = volume; }
  void addChild(SoundNode* child);
  void removeChild(SoundNode* child);
  void leaveParent();  // the parent pointer stays, so play/resume can rejoin
  // Drops the node's queued commands and every link to and from the tree, so that
  // it can be destroyed on another thread (the pool sweep hands it over).
  void leaveTree();
  SoundNode* getParent() const { return _parent; }
  const std::vector<SoundNode*>& getChildren() const { return _children; }

  static float volumeFromInt(int volume);  // square-law table, clamped to 0..127

 protected:
  SoundNode* _parent = nullptr;
  // Not owning, in joining order. A vector keeps its capacity, so joins on the
  // audio thread do not allocate once it has grown.
  std::vector<SoundNode*> _children;
  float _volume = 1.0f;
};

}  // namespace sound
