// SoundNode.cpp: tree links, volumes and the square-law table.
#include "sound/SoundNode.h"

#include <algorithm>
#include <array>

#include "sound/SoundCommandCallFunction.h"
#include "sound/SoundCommandManager.h"
#include "sound/VolumeFadeCommand.h"

namespace sound {

namespace {
constexpr int kMaxIntVolume = 127;
constexpr size_t kReservedChildren = 64;

// Entry i is (i / 127)^2: equal steps of the integer volume sound like equal steps of loudness.
constexpr std::array<float, kMaxIntVolume + 1> makeVolumeTable() {
  std::array<float, kMaxIntVolume + 1> table{};
  for (int i = 0; i <= kMaxIntVolume; ++i) {
    double v = static_cast<double>(i) / kMaxIntVolume;
    table[i] = static_cast<float>(v * v);
  }
  return table;
}
constexpr auto kVolumeTable = makeVolumeTable();
}  // namespace

SoundNode::SoundNode() { _children.reserve(kReservedChildren); }

SoundNode::~SoundNode() {
  SoundCommandManager::getInstance()->removeCommand(this);
  leaveParent();
  // Children outliving us must not reach back to a freed parent.
  for (SoundNode* child : _children) {
    if (child->_parent == this) child->_parent = nullptr;
  }
}

float SoundNode::volumeFromInt(int volume) {
  return kVolumeTable[std::clamp(volume, 0, kMaxIntVolume)];
}

void SoundNode::setVolume(float volume) {
  SoundCommandCallFunction::create(this, [volume](void* owner) {
    static_cast<SoundNode*>(owner)->_volume = volume;
  });
}

void SoundNode::setVolume(int volume) { setVolume(volumeFromInt(volume)); }

void SoundNode::startFade(float targetVolume, int durationMs) {
  VolumeFadeCommand::create(this, targetVolume, durationMs);
}

float SoundNode::getCalculatedVolume() const {
  float gain = _volume;
  for (const SoundNode* node = _parent; node; node = node->_parent) gain *= node->_volume;
  return gain;
}

void SoundNode::addChild(SoundNode* child) {
  if (!child) return;
  if (child->_parent) child->_parent->removeChild(child);
  child->_parent = this;
  _children.push_back(child);
}

void SoundNode::removeChild(SoundNode* child) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it != _children.end()) _children.erase(it);
}

void SoundNode::leaveParent() {
  if (_parent) _parent->removeChild(this);
}

void SoundNode::leaveTree() {
  SoundCommandManager::getInstance()->removeCommand(this);
  leaveParent();
  _parent = nullptr;
  for (SoundNode* child : _children) {
    if (child->_parent == this) child->_parent = nullptr;
  }
  _children.clear();  // keeps the capacity: nothing is freed here
}

}  // namespace sound
