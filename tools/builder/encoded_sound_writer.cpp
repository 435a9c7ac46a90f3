/*
 * Encodes interleaved 16-bit samples into MP3, WAV (ADPCM, mu-law, A-law) or FLAC bytes held in
 * memory, through FFmpeg functions loaded at run time. WriteEncodedSound clamps the channel count
 * and calls Encode. Encode picks the muxer and encoder from the kind, points the muxer at a
 * seekable in-memory output, feeds the samples frame by frame, flushes the encoder and writes the
 * trailer. For WAV kinds, WriteEncodedSound can then append a loop chunk. Encoder owns every
 * FFmpeg object, so each early return in Encode frees whatever had been allocated.
 */
#include "builder/encoded_sound_writer.h"

#include <algorithm>
#include <cstring>

#include "kit/ffmpeg/ffmpeg_library.h"

namespace {

// FFmpeg's functions, through the table loaded at run time.
const FfmpegLibrary& Av() { return KitFfmpeg(); }

struct Names {
  const char* format;
  AVCodecID codec;
};

Names NamesOf(EncodedSoundKind kind) {
  switch (kind) {
    case EncodedSoundKind::kMp3: return {"mp3", AV_CODEC_ID_MP3};
    case EncodedSoundKind::kWavAdpcmMs: return {"wav", AV_CODEC_ID_ADPCM_MS};
    case EncodedSoundKind::kWavAdpcmIma: return {"wav", AV_CODEC_ID_ADPCM_IMA_WAV};
    case EncodedSoundKind::kWavMuLaw: return {"wav", AV_CODEC_ID_PCM_MULAW};
    case EncodedSoundKind::kWavALaw: return {"wav", AV_CODEC_ID_PCM_ALAW};
    case EncodedSoundKind::kFlac: return {"flac", AV_CODEC_ID_FLAC};
  }
  // Reached only for a value outside the listed kinds, which then falls back to MP3.
  return {"mp3", AV_CODEC_ID_MP3};
}

constexpr int kIoBufferBytes = 4096;
constexpr int kMp3BitRate = 128000;

// A seekable output into memory, so the muxers write their lengths (the
// WAV sizes, MP3's LAME header, FLAC's STREAMINFO) as into a file.
struct MemoryOut {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
};

// Writes at the current position and grows the vector when the write runs past its end. A write
// after a seek back overwrites bytes in place rather than inserting, which is how the muxers patch
// sizes already written. A negative size copies nothing.
int WriteOut(void* opaque, uint8_t* buffer, int size) {
  auto* m = static_cast<MemoryOut*>(opaque);
  const size_t n = static_cast<size_t>(std::max(size, 0));
  if (m->pos + n > m->bytes.size()) m->bytes.resize(m->pos + n);
  std::memcpy(m->bytes.data() + m->pos, buffer, n);
  m->pos += n;
  return size;
}

// AVSEEK_SIZE reports the current length. A seek past the end only moves pos, and the next
// WriteOut zero-fills the gap through resize. For example, with 100 bytes, SEEK_END with offset -4
// puts pos at 96. A negative target returns -1 and leaves pos unchanged.
int64_t SeekOut(void* opaque, int64_t offset, int whence) {
  auto* m = static_cast<MemoryOut*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(m->bytes.size());
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(m->pos);
  else if (whence == SEEK_END) base = static_cast<int64_t>(m->bytes.size());
  const int64_t target = base + offset;
  if (target < 0) return -1;
  m->pos = static_cast<size_t>(target);
  return target;
}

// The packet and frame are allocated when the object is built, and the other members are filled in
// by Encode. avio_context_free does not free the I/O buffer, so the destructor frees it first
// through av_freep.
struct Encoder {
  AVFormatContext* oc = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVIOContext* io = nullptr;
  AVPacket* packet = Av().av_packet_alloc();
  AVFrame* frame = Av().av_frame_alloc();
  MemoryOut out;
  ~Encoder() {
    Av().avcodec_free_context(&codec);
    if (oc) Av().avformat_free_context(oc);
    if (io) {
      Av().av_freep(&io->buffer);
      Av().avio_context_free(&io);
    }
    Av().av_packet_free(&packet);
    Av().av_frame_free(&frame);
  }
  // Pulls every packet the encoder has ready. EAGAIN (it wants more input) and EOF (after the
  // flush) both count as success. Timestamps are rescaled from the codec's 1/rate base to the
  // stream's, which may differ once the header is written.
  bool Drain() {
    for (;;) {
      const int r = Av().avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      Av().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (Av().av_interleaved_write_frame(oc, packet) < 0) return false;
    }
  }
};

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// One 16-bit sample into the encoder's sample form.
void PutSample(AVFrame* frame, AVSampleFormat format, int channels, int index, int channel, int16_t value) {
  const bool planar = Av().av_sample_fmt_is_planar(format);
  const int slot = planar ? index : index * channels + channel;
  uint8_t* base = frame->extended_data[planar ? channel : 0];
  switch (Av().av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(base)[slot] = value; break;
    case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(base)[slot] = int32_t{value} * 65536; break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[slot] = static_cast<float>(value) / 32768.0f; break;
    default: break;
  }
}

// Expects channels of 1 or 2, a positive rate and non-empty samples, as WriteEncodedSound ensures.
bool Encode(const std::vector<int16_t>& samples, int channels, int rate, const EncodedSoundOptions& options,
            std::vector<uint8_t>* bytes, std::string* error) {
  std::string missing;
  if (!KitLoadFfmpeg(&missing)) return Fail(error, missing);
  const Names names = NamesOf(options.kind);
  const AVCodec* encoder = Av().avcodec_find_encoder(names.codec);
  if (!encoder) return Fail(error, std::string("no encoder for ") + Av().avcodec_get_name(names.codec));
  Encoder e;
  if (Av().avformat_alloc_output_context2(&e.oc, nullptr, names.format, nullptr) < 0 || !e.oc) {
    return Fail(error, std::string("no muxer ") + names.format);
  }
  // Together with the codec's bit-exact flag, this makes the output depend only on the input, so
  // the bytes repeat from run to run.
  e.oc->flags |= AVFMT_FLAG_BITEXACT;
  for (const auto& [name, value] : options.tags) Av().av_dict_set(&e.oc->metadata, name.c_str(), value.c_str(), 0);
  e.codec = Av().avcodec_alloc_context3(encoder);
  e.stream = Av().avformat_new_stream(e.oc, nullptr);
  if (!e.codec || !e.stream || !e.packet || !e.frame) return Fail(error, "out of memory");
  // Prefers any listed format whose packed form is S16, else the first listed one, else S16 when
  // the encoder lists none. For example, a list {FLTP, S16P} picks S16P, and {FLTP} picks FLTP,
  // which PutSample fills as floats.
  AVSampleFormat format = AV_SAMPLE_FMT_S16;
  if (const enum AVSampleFormat* formats = encoder->sample_fmts) {
    format = formats[0];
    for (const enum AVSampleFormat* f = formats; *f != AV_SAMPLE_FMT_NONE; ++f) {
      const AVSampleFormat packed = Av().av_get_packed_sample_fmt(*f);
      if (packed == AV_SAMPLE_FMT_S16) {
        format = *f;
        break;
      }
    }
  }
  e.codec->sample_fmt = format;
  e.codec->sample_rate = rate;
  Av().av_channel_layout_default(&e.codec->ch_layout, channels);
  e.codec->time_base = AVRational{1, rate};
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (options.kind == EncodedSoundKind::kMp3) e.codec->bit_rate = kMp3BitRate;
  if (e.oc->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (Av().avcodec_open2(e.codec, encoder, nullptr) < 0) return Fail(error, std::string("encoder refused: ") + encoder->name);
  if (Av().avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return Fail(error, "stream parameters");
  e.stream->time_base = e.codec->time_base;
  // If the context cannot be made, no one owns the buffer, so it is freed here.
  auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kIoBufferBytes));
  e.io = Av().avio_alloc_context(buffer, kIoBufferBytes, 1, &e.out, nullptr, WriteOut, SeekOut);
  if (!e.io) {
    Av().av_free(buffer);
    return Fail(error, "out of memory");
  }
  e.oc->pb = e.io;
  if (Av().avformat_write_header(e.oc, nullptr) < 0) return Fail(error, "cannot write the header");

  // Sample frames per channel; an odd trailing value in stereo input is dropped, e.g. 1001 values
  // give 500.
  const int total = static_cast<int>(samples.size()) / channels;
  const bool variable = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
  // Encoders that report frame_size 0 take any length, and they are fed in chunks of 1024.
  // smallLast says whether the final chunk may be short. Otherwise it is padded with silence: with
  // 2500 frames and a size of 1152, chunks start at 0, 1152 and 2304, and the last holds 196 real
  // frames plus 956 zeros.
  const int frameSize = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
  const bool smallLast = variable || (encoder->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0 ||
                         e.codec->frame_size == 0;
  for (int at = 0; at < total; at += frameSize) {
    const int n = std::min(frameSize, total - at);
    // av_frame_get_buffer needs a frame without buffers, so the previous chunk's buffer is
    // released first; the encoder may still hold its own reference to it.
    Av().av_frame_unref(e.frame);
    e.frame->format = format;
    e.frame->sample_rate = rate;
    e.frame->nb_samples = smallLast ? n : frameSize;  // the last one padded with silence
    if (Av().av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout) < 0 || Av().av_frame_get_buffer(e.frame, 0) < 0) {
      return Fail(error, "out of memory");
    }
    for (int i = 0; i < e.frame->nb_samples; ++i) {
      for (int c = 0; c < channels; ++c) {
        const int16_t v = i < n ? samples[static_cast<size_t>(at + i) * channels + c] : 0;
        PutSample(e.frame, format, channels, i, c, v);
      }
    }
    // Timestamps count sample frames, matching the codec's time base of 1/rate.
    e.frame->pts = at;
    if (Av().avcodec_send_frame(e.codec, e.frame) < 0 || !e.Drain()) return Fail(error, "encoding failed");
  }
  // A null frame starts the flush, and Drain then collects the packets the encoder still holds.
  if (Av().avcodec_send_frame(e.codec, nullptr) < 0 || !e.Drain()) return Fail(error, "encoding failed");
  if (Av().av_write_trailer(e.oc) < 0) return Fail(error, "cannot write the trailer");
  // Pushes whatever is left in the 4096-byte buffer into out before its bytes are moved to the
  // caller.
  Av().avio_flush(e.io);
  *bytes = std::move(e.out.bytes);
  return true;
}

// Little-endian; at+3 must already lie inside b.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Appends a "smpl" chunk with one forward loop and fixes the RIFF size.
void AppendSmplChunk(std::vector<uint8_t>& wav, uint32_t start, uint32_t end) {
  // Layout: an 8-byte chunk header, a 36-byte fixed part with the loop count at offset 28, then
  // one 24-byte loop record with start at 8 and end at 12. All other fields stay zero, and the
  // RIFF size at offset 4 is rewritten to cover the new chunk.
  constexpr uint32_t kSmplBytes = 36 + 24;
  const size_t at = wav.size();
  wav.resize(at + 8 + kSmplBytes, 0);
  std::memcpy(wav.data() + at, "smpl", 4);
  PutU32(wav, at + 4, kSmplBytes);
  PutU32(wav, at + 8 + 28, 1);             // one loop
  PutU32(wav, at + 8 + 36 + 8, start);     // its first frame
  PutU32(wav, at + 8 + 36 + 12, end - 1);  // its last frame played
  PutU32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
}

}  // namespace

// All WAV kinds share one extension.
const char* EncodedSoundExtension(EncodedSoundKind kind) {
  switch (kind) {
    case EncodedSoundKind::kMp3: return "mp3";
    case EncodedSoundKind::kFlac: return "flac";
    default: return "wav";
  }
}

// Channel counts outside 1–2 are clamped, e.g. 6 becomes 2, and the samples are then read as
// stereo. Empty samples or a rate of 0 or less return empty without setting *error. The loop chunk
// is added only to WAV output that holds at least the 12-byte RIFF header.
std::vector<uint8_t> WriteEncodedSound(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                       const EncodedSoundOptions& options, std::string* error) {
  channels = std::clamp(channels, 1, 2);
  std::vector<uint8_t> bytes;
  if (samples.empty() || sampleRate <= 0 || !Encode(samples, channels, sampleRate, options, &bytes, error)) return {};
  if (options.wavLoop && NamesOf(options.kind).format == std::string("wav") && bytes.size() >= 12) {
    AppendSmplChunk(bytes, options.wavLoop->first, options.wavLoop->second);
  }
  return bytes;
}
