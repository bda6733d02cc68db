// KeysoundBank.h: a chart's keysounds, decoded whole in the mixer's format (48 kHz stereo)
// and indexed by the chart's sound index. Made on the loader thread, then read only: the
// keysound mixer reads its buffers on the audio thread without a lock, so nothing in a
// bank changes after it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/SoundBuffer.h"

namespace sound {

class KeysoundBank {
 public:
  static constexpr size_t DEFAULT_MEMORY_LIMIT = size_t{1} << 30;  // bytes of decoded samples
  static constexpr size_t MAX_FILE_BYTES = size_t{256} << 20;      // larger files are not read

  // Loader thread. Index i holds names[i] decoded (an empty name leaves the index empty).
  // A name is a path relative to directory ('\' taken as '/'); it is looked up as written,
  // then with .wav, .ogg and .mp3 in place of its extension (charts often name another
  // format than the file they ship), each also without regard to case. A name that is
  // absolute or climbs out of directory is refused. Whatever is not found, does not
  // decode, or would take the decoded total past memoryLimit stays empty and is listed
  // in getMissing(); one summary log line. A file named twice is decoded once.
  // threads 0 lets the machine decide (at most four).
  static std::shared_ptr<KeysoundBank> load(const std::string& directory, const std::vector<std::string>& names,
                                            size_t memoryLimit = DEFAULT_MEMORY_LIMIT, int threads = 0);

  // Any thread: a bank of buffers already decoded (null leaves an index empty). Buffers in
  // another format than 48 kHz stereo are converted; those that cannot be stay empty.
  static std::shared_ptr<KeysoundBank> create(std::vector<std::shared_ptr<SoundBuffer>> sounds);

  // Any thread.
  int getSoundCount() const { return static_cast<int>(_sounds.size()); }
  // 48 kHz stereo 16-bit, at least one frame; null for an index out of range or empty.
  const SoundBuffer* getSound(int index) const;
  int getLoadedCount() const;  // indices that hold a sound
  size_t getMemoryBytes() const { return _memoryBytes; }  // decoded samples, each buffer once
  // "name: reason" for every named index left empty, in index order.
  const std::vector<std::string>& getMissing() const { return _missing; }

 private:
  KeysoundBank() = default;
  void adopt(std::vector<std::shared_ptr<SoundBuffer>> sounds);

  std::vector<std::shared_ptr<SoundBuffer>> _sounds;  // a buffer may sit at several indices
  std::vector<std::string> _missing;
  size_t _memoryBytes = 0;
};

}  // namespace sound
