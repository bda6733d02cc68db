// OggWriter.cpp: the usual libvorbisenc analysis loop into an in-memory Ogg stream.
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace content {

namespace {

// Encodes interleaved stereo floats into a complete Ogg Vorbis stream held in a byte vector.
// Samples go to libvorbis in chunks, come back as packets, are gathered by libogg into pages, and
// the pages are appended to the output. encodeOggVorbis owns the whole library state and calls
// drain after each chunk, so little audio waits inside the encoder. The three header packets must
// go in before any audio, and the end must be signalled before the last drain.
constexpr size_t kChunkFrames = 1024;

// libogg keeps a page's header and body apart and reuses their memory, so both are copied before
// the next call on the stream.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Takes out all that the encoder can deliver now: each finished block passes through the bitrate
// manager, which hands back packets. Pages are appended only once libogg deems them full; the
// remainder stays in the stream for a later call or the final flush.
void drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
    }
  }
}

}  // namespace

std::vector<uint8_t> encodeOggVorbis(const AudioBuffer& buffer, float quality, int serial) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Settings are refused here, before any other state exists, so only info needs clearing.
  if (vorbis_encode_init_vbr(&info, 2, kSampleRate, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "korumeli-content");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::vector<uint8_t> out;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // Vorbis fixes this order: identification, comment, then codebooks. A decoder cannot start
  // without all three.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  const float* samples = buffer.data();
  for (size_t start = 0; start < buffer.frameCount(); start += kChunkFrames) {
    // The last chunk may be shorter: 2500 frames go in as 1024, 1024 and 452.
    const size_t count = std::min(kChunkFrames, buffer.frameCount() - start);
    // The returned arrays belong to libvorbis, one for each channel, so the interleaved samples
    // are split here. vorbis_analysis_wrote then tells how many frames were filled.
    float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      channels[0][i] = samples[(start + i) * 2];
      channels[1][i] = samples[(start + i) * 2 + 1];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain(dsp, block, stream, out);
  }
  // A count of 0 marks the end of the sound. The encoder then releases the blocks it was holding
  // back and flags the last packet as the end of the stream.
  vorbis_analysis_wrote(&dsp, 0);
  drain(dsp, block, stream, out);
  while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

  // The block and dsp state refer to info, so info is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace content
