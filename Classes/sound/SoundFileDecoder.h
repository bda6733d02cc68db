// SoundFileDecoder.h: the one way in for sound files from outside the game's own content
// (imported musics and keysounds): the format is told by the bytes, not the name, and the
// result is a whole buffer in the mixer's format, ready for a SoundSource.
//
//   bytes --detectFormat--> Ogg Vorbis (Tremor) | WAVE (WaveDecoder) | MPEG audio (Mp3Decoder)
//         --> 16-bit PCM at the file's rate --Resampler--> 48000 Hz stereo
//
// A 48000 Hz stereo Ogg Vorbis file gives exactly what OggVorbisBuffer decodes from it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "sound/SoundBuffer.h"
#include "sound/SoundTypes.h"

namespace sound {

enum SOUND_FILE_FORMAT {
  SOUND_FILE_UNKNOWN = 0,
  SOUND_FILE_OGG = 1,   // "OggS"
  SOUND_FILE_WAVE = 2,  // "RIFF", size, "WAVE"
  SOUND_FILE_MP3 = 3,   // an ID3v2 tag or an MPEG audio frame header
};

class SoundFileDecoder {
 public:
  static constexpr sound_info_t MIX_FORMAT{48000, 16, 2};  // what Sound is opened with at start-up
  static constexpr int MAX_SECONDS = 30 * 60;              // longer files are refused, not decoded

  // From the first bytes only; any thread.
  static SOUND_FILE_FORMAT detectFormat(const unsigned char* bytes, size_t size);

  // The file decoded whole, in MIX_FORMAT; null, with a log line naming name, when
  // the format is unknown or the file does not decode to at least one frame. name
  // is only for that line. Any thread; slow for a long music (the loader thread's job).
  static std::shared_ptr<SoundBuffer> decode(const unsigned char* bytes, size_t size, const std::string& name);

  // The file's length in milliseconds, from a whole decode at its own rate: what decode
  // refuses gives -1 (logged), and what it takes, a length, without the conversion to
  // MIX_FORMAT that is most of its work (an import's check that the audio plays). Any thread.
  static int64_t measureMs(const unsigned char* bytes, size_t size, const std::string& name);

 private:
  static std::shared_ptr<SoundBuffer> decodeAtFileRate(const unsigned char* bytes, size_t size, const std::string& name);
};

}  // namespace sound
