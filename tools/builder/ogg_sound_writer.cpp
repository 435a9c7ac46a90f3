/*
 * Encodes interleaved 16-bit samples into whole Ogg files held in memory: Vorbis through
 * libvorbisenc and libogg's stream packer, and Opus through libopusenc with callbacks that append
 * to a byte vector. Each stream gets a fixed serial number, so equal input gives equal bytes.
 * WriteOggVorbisWithLoopTagAt calls WriteOggVorbis again and again, resizing a padding comment
 * until the LOOPSTART tag lands at the wanted byte. WriteBrokenVorbisLinkPage builds a single page
 * for appending after a Vorbis file.
 */
#include "builder/ogg_sound_writer.h"

#include <opus/opusenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr int kVorbisSerial = 0x56455331;  // "VES1"
constexpr int kOpusSerial = 0x56455332;    // "VES2"
constexpr int kBrokenLinkSerial = 0x56455333;  // "VES3"
constexpr int kEncodeChunkFrames = 1024;

// Copies a page to the output the way it lies in a file: the page header first, then its body.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// libopusenc's write callback: user is the output vector passed to ope_encoder_create_callbacks,
// each call appends its bytes, and returning 0 reports success.
int OpusWrite(void* user, const unsigned char* ptr, opus_int32 len) {
  auto* out = static_cast<std::vector<uint8_t>*>(user);
  out->insert(out->end(), ptr, ptr + len);
  return 0;
}

// There is nothing to close, since the bytes live in the caller's vector.
int OpusClose(void*) { return 0; }

}  // namespace

std::vector<uint8_t> WriteBrokenVorbisLinkPage() {
  // Packet type 1 and "vorbis", then a version word of 9 and nothing a
  // header needs after it.
  unsigned char packetBytes[30] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 9, 9};
  ogg_stream_state os;
  ogg_stream_init(&os, kBrokenLinkSerial);
  // b_o_s marks the packet as the first of its stream, so its page carries the beginning-of-stream
  // flag that opens a new chained link.
  ogg_packet packet{};
  packet.packet = packetBytes;
  packet.bytes = sizeof packetBytes;
  packet.b_o_s = 1;
  ogg_stream_packetin(&os, &packet);
  std::vector<uint8_t> out;
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);
  ogg_stream_clear(&os);
  return out;
}

std::vector<uint8_t> WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                    const std::vector<std::string>& comments, float quality) {
  std::vector<uint8_t> out;
  if (channels < 1 || channels > 2) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Returns empty when libvorbisenc has no mode for this channel count, rate and quality; at this
  // point only vi needs clearing.
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& c : comments) vorbis_comment_add(&vc, c.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kVorbisSerial);
  ogg_packet header, comment, code;
  // The three header packets are flushed to pages before any audio, so the first audio packet
  // starts on a page of its own.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  // Turns every block the analyser can give into packets, and every full page into output bytes;
  // ogg_stream_pageout emits only filled pages and leaves the rest for the final flush.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) AppendPage(out, page);
      }
    }
  };
  // A trailing sample that does not fill a whole frame is dropped; 2500 frames go in as chunks of
  // 1024, 1024 and 452.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  for (size_t at = 0; at < frames; at += kEncodeChunkFrames) {
    const int n = static_cast<int>(std::min<size_t>(kEncodeChunkFrames, frames - at));
    float** buffer = vorbis_analysis_buffer(&vd, n);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        // Interleaved int16 becomes one float plane per channel, scaled to [-1, 1): -32768 gives
        // -1.0 and 16384 gives 0.5.
        buffer[c][i] = static_cast<float>(samples[(at + static_cast<size_t>(i)) * static_cast<size_t>(channels) +
                                                  static_cast<size_t>(c)]) /
                       32768.0f;
      }
    }
    vorbis_analysis_wrote(&vd, n);
    drain();
  }
  // Writing zero samples tells the analyser that the stream has ended, so the last drain yields
  // the final packets, and the flush after it sends out the last partial page.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> WriteOggOpus(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                  const std::vector<std::string>& comments) {
  std::vector<uint8_t> out;
  if (channels < 1 || channels > 2) return out;
  OggOpusComments* tags = ope_comments_create();
  for (const std::string& c : comments) {
    // Only "NAME=value" texts are kept, split at the first '='; "A=b=c" gives the name A and the
    // value b=c.
    const size_t eq = c.find('=');
    if (eq == std::string::npos) continue;
    ope_comments_add(tags, c.substr(0, eq).c_str(), c.substr(eq + 1).c_str());
  }
  const OpusEncCallbacks callbacks{OpusWrite, OpusClose};
  int error = 0;
  // The 0 is the channel mapping family; if creation fails, any bytes already in out are discarded
  // by returning an empty vector.
  OggOpusEnc* enc = ope_encoder_create_callbacks(&callbacks, &out, tags, sampleRate, channels, 0, &error);
  if (!enc) {
    ope_comments_destroy(tags);
    return {};
  }
  ope_encoder_ctl(enc, OPE_SET_SERIALNO(kOpusSerial));
  const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
  // frames counts samples per channel, as ope_encoder_write expects; the drain after it flushes
  // the buffered audio and ends the stream.
  if (frames > 0) ope_encoder_write(enc, samples.data(), frames);
  ope_encoder_drain(enc);
  ope_encoder_destroy(enc);
  ope_comments_destroy(tags);
  return out;
}

std::vector<uint8_t> WriteOggVorbisWithLoopTagAt(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                                 int64_t loopStart, int64_t loopLength, size_t offsetOfL) {
  const std::string start = "LOOPSTART=" + std::to_string(loopStart);
  const std::string length = "LOOPLENGTH=" + std::to_string(loopLength);
  // The padding comment's length moves the tag; a few passes settle it (the
  // page's segment table grows by one byte every 255 bytes of packet).
  size_t padding = 0;
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<std::string> comments;
    // The padding comment comes before the tags, so its length pushes LOOPSTART later in the
    // comment header.
    if (padding > 0) comments.push_back("PAD=" + std::string(padding, 'x'));
    comments.push_back(start);
    comments.push_back(length);
    std::vector<uint8_t> file = WriteOggVorbis(samples, channels, sampleRate, comments);
    const std::string_view view(reinterpret_cast<const char*>(file.data()), file.size());
    // The offset of "LOOPSTART=" is the offset of its L.
    const size_t at = view.find("LOOPSTART=");
    if (at == std::string_view::npos) return {};
    if (at == offsetOfL) return file;
    // The shift still needed. With offsetOfL 150, the tag found at 100 and no padding yet, next is
    // 50, so 42 x's are tried (50 bytes with the 8 of overhead). If the segment table grows and
    // the tag lands at 151, the next pass tries 41.
    const int64_t next = static_cast<int64_t>(padding) + static_cast<int64_t>(offsetOfL) - static_cast<int64_t>(at);
    // The comment "PAD=" plus its length field take 8 bytes before any x.
    if (padding == 0) {
      // A target fewer than 9 bytes past the tag, or before it, cannot be reached by adding a
      // comment of at least one x.
      if (next < 8 + 1) return {};
      padding = static_cast<size_t>(next - 8);
    } else {
      if (next < 1) return {};
      padding = static_cast<size_t>(next);
    }
  }
  // Eight passes that never land exactly give up with an empty result.
  return {};
}
