// OggDecoder.h: Tremor over an Ogg Vorbis image in memory, with the guards both
// Ogg buffers share: a sane length, reads bounded by the room left, one
// format for the whole stream, and a bounded run of decoder errors.
#pragma once

#include <tremor/ivorbisfile.h>

#include <cstdint>

namespace sound {

class OggDecoder {
 public:
  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Opens the decoder on image (not copied; it must outlive the decoder).
  // 0, or the decoder's error code (OV_ENOTVORBIS for a length no sane bit
  // rate could fit in the image), with the decoder closed.
  int open(const unsigned char* image, int64_t size);
  void close();

  int getChannels() const { return _info.channels; }
  int getRate() const { return static_cast<int>(_info.rate); }
  int64_t getTotalFrames() const { return _totalFrames; }  // all links

  // Audio thread for the stream buffer, the creating thread for a full decode.
  // Decodes at most maxBytes (whole frames) into dst. 0 at the end: end of
  // stream, a link whose channels or rate differ from the first, or too many
  // errors in a row; every later call returns 0 at once.
  int64_t decode(char* dst, int64_t maxBytes);

  // One seekable link that starts at its first sample: decoding it from any frame
  // (seekTo) gives the samples a decode from the start gives there.
  bool isPlainStream();
  // Moves to frame (of the first link); false when the decoder cannot be there exactly.
  bool seekTo(int64_t frame);
  int getErrorCount() const { return _errorCount; }  // decoder errors met so far

  // Memory "file" of the decoder.
  static size_t readCallback(void* ptr, size_t size, size_t count, void* source);
  static int seekCallback(void* source, ogg_int64_t offset, int whence);
  static int closeCallback(void* source);
  static long tellCallback(void* source);

 private:
  OggVorbis_File _file{};
  bool _open = false;
  bool _ended = false;
  int _errorRun = 0;
  int _errorCount = 0;
  vorbis_info _info{};  // of the first link
  int64_t _totalFrames = 0;
  const unsigned char* _image = nullptr;
  int64_t _length = 0;
  int64_t _position = 0;
};

}  // namespace sound
