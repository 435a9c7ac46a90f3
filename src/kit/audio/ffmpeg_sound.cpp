// Sounds through FFmpeg's libraries (libavformat, libavcodec,
// libswresample): MP3, the compressed WAV forms (ADPCM, mu-law, A-law, ...),
// FLAC and whatever else they decode, read from the copied file image.
//
// A cursor demuxes and decodes packet by packet; libswresample only turns
// each frame's samples into interleaved float (mono stays mono and is
// spread to both channels at full gain, as our own readers do; more than
// two channels are mixed down to stereo). A seek goes to a little before
// the frame asked for and decodes up to it, so the position is exact to the
// sample whenever the stream's timestamps are.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "kit/audio/kit_audio_format.h"
#include "kit/audio/sound_data.h"
#include "kit/audio/sound_decode_internal.h"
#include "kit/audio/wav_reader.h"
#include "kit/ffmpeg/ffmpeg_library.h"

namespace {

// FFmpeg's functions, through the table loaded at run time.
const FfmpegLibrary& Av() { return KitFfmpeg(); }

constexpr int kIoBufferBytes = 16 * 1024;
constexpr int kMaxFileRate = 384000;
// A seek lands this long before the frame asked for, so that decoders that
// need what came before (MP3's bit reservoir, overlapped transforms) have it.
constexpr int kSeekPrerollMs = 100;
// Packets in a row that fail to decode before the stream counts as ended.
constexpr int kMaxBadPackets = 256;
// The longest length a packet index sums to (far past any sound).
constexpr int64_t kMaxLength = int64_t{1} << 48;

// The containers of the sound forms the kit plays; no other demuxer sees a
// sound file's bytes.
constexpr const char* kSoundContainers = "wav,mp3,ogg,flac";

// A container that names other files (a playlist) would open them: every
// open past the sound's own bytes is refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

void QuietLibraries() {
  // A damaged file is reported once, in the kit log, with FFmpeg's reason;
  // its own lines on standard error would repeat it per packet.
  static std::once_flag once;
  std::call_once(once, [] { Av().av_log_set_level(AV_LOG_QUIET); });
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, text, sizeof text);
  return text;
}

int ReadImage(void* opaque, uint8_t* buffer, int size) {
  auto* r = static_cast<KitMemoryReader*>(opaque);
  const size_t n = std::min(static_cast<size_t>(std::max(size, 0)), r->size - r->pos);
  if (n == 0) return AVERROR_EOF;
  std::memcpy(buffer, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

int64_t SeekImage(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<KitMemoryReader*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(r->size);
  return r->Seek(offset, whence);
}

bool ParseCount(const char* text, int64_t* value) {
  if (!text) return false;
  int64_t v = 0;
  int digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (*text - '0');
  }
  *value = v;
  return digits > 0;
}

// One demuxer and decoder over an image.
class Decoder {
 public:
  ~Decoder() {
    Av().swr_free(&swr_);
    Av().avcodec_free_context(&codec_);
    if (format_) Av().avformat_close_input(&format_);
    if (io_) {
      Av().av_freep(&io_->buffer);
      Av().avio_context_free(&io_);
    }
    Av().av_packet_free(&packet_);
    Av().av_frame_free(&frame_);
  }

  bool Open(const uint8_t* data, size_t size, std::string* reason) {
    QuietLibraries();
    reader_ = KitMemoryReader{data, size, 0};
    packet_ = Av().av_packet_alloc();
    frame_ = Av().av_frame_alloc();
    auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kIoBufferBytes));
    if (!packet_ || !frame_ || !buffer) return Fail(reason, "out of memory");
    io_ = Av().avio_alloc_context(buffer, kIoBufferBytes, 0, &reader_, ReadImage, nullptr, SeekImage);
    if (!io_) {
      Av().av_free(buffer);
      return Fail(reason, "out of memory");
    }
    format_ = Av().avformat_alloc_context();
    if (!format_) return Fail(reason, "out of memory");
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = RefuseNestedOpen;
    AVDictionary* options = nullptr;
    Av().av_dict_set(&options, "format_whitelist", kSoundContainers, 0);
    Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
    int code = Av().avformat_open_input(&format_, nullptr, nullptr, &options);
    Av().av_dict_free(&options);
    if (code < 0) return Fail(reason, ErrorText(code));  // format_ is freed on failure
    code = Av().avformat_find_stream_info(format_, nullptr);
    if (code < 0) return Fail(reason, ErrorText(code));
    const AVCodec* decoder = nullptr;
    stream_ = Av().av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return Fail(reason, stream_ == AVERROR_DECODER_NOT_FOUND ? "no decoder for its sound" : "no sound stream");
    AVStream* stream = format_->streams[stream_];
    codec_ = Av().avcodec_alloc_context3(decoder);
    if (!codec_) return Fail(reason, "out of memory");
    code = Av().avcodec_parameters_to_context(codec_, stream->codecpar);
    if (code < 0) return Fail(reason, ErrorText(code));
    codec_->pkt_timebase = stream->time_base;
    code = Av().avcodec_open2(codec_, decoder, nullptr);
    if (code < 0) return Fail(reason, ErrorText(code));
    const int channels = codec_->ch_layout.nb_channels;
    if (channels < 1) return Fail(reason, "no channels");
    if (codec_->sample_rate < 1 || codec_->sample_rate > kMaxFileRate) return Fail(reason, "sample rate out of range");
    rate_ = codec_->sample_rate;
    outChannels_ = channels == 1 ? 1 : 2;
    start_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      if (static_cast<int>(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
    }
    return true;
  }

  int rate() const { return rate_; }
  // Why nothing was decoded: the decoder's last error, if it gave one.
  std::string DecodeFailure() const {
    return lastError_ < 0 ? ErrorText(lastError_) : std::string("no sound frame decodes");
  }
  // Why the stream ended early: too many packets in a row that did not
  // decode, or a read error before the end of the file; empty otherwise.
  std::string Damage() const {
    if (!ended_) return {};
    if (badPackets_ > kMaxBadPackets) return "its packets do not decode (" + ErrorText(lastError_) + ")";
    if (readError_ < 0) return "it cannot be read to its end (" + ErrorText(readError_) + ")";
    return {};
  }
  int channels() const { return outChannels_; }

  // The length in frames as the container states it, or -1.
  int64_t StatedFrames() const {
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
      return Av().av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate_});
    }
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
      // AVRational{1, AV_TIME_BASE}: FFmpeg's AV_TIME_BASE_Q is a C compound
      // literal, which is not C++.
      return Av().av_rescale_q(format_->duration, AVRational{1, AV_TIME_BASE}, AVRational{1, rate_});
    }
    return -1;
  }

  // Indexes the packets (byte position, first frame) by their own
  // durations, less the frames the stream skips at its start and drops at
  // its end; the length in frames, or -1 when a packet does not tell its
  // duration. The demuxer is left at the start again.
  int64_t IndexPackets(std::vector<int64_t>* bytes, std::vector<int64_t>* frames) {
    int64_t total = 0;
    int64_t dropped = 0;
    bool known = true;
    const AVRational tb = format_->streams[stream_]->time_base;
    while (known && Av().av_read_frame(format_, packet_) >= 0) {
      if (packet_->stream_index == stream_) {
        if (packet_->duration <= 0 || packet_->pos < 0) {
          known = false;
        } else {
          size_t sideBytes = 0;
          const uint8_t* skip = Av().av_packet_get_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, &sideBytes);
          int64_t skipStart = 0;
          if (skip && sideBytes >= 8) {
            skipStart = static_cast<int64_t>(skip[0] | (skip[1] << 8) | (skip[2] << 16) | (uint32_t{skip[3]} << 24));
            dropped += static_cast<int64_t>(skip[4] | (skip[5] << 8) | (skip[6] << 16) | (uint32_t{skip[7]} << 24));
          }
          bytes->push_back(packet_->pos);
          frames->push_back(total);
          // Damaged durations may be anything: the sum stays within the
          // range a length can have.
          const int64_t length = Av().av_rescale_q(packet_->duration, tb, AVRational{1, rate_}) - skipStart;
          total = std::clamp<int64_t>(length, 0, kMaxLength - total) + total;
          dropped = std::min(dropped, kMaxLength);
        }
      }
      Av().av_packet_unref(packet_);
    }
    next_ = -1;  // forces the seek back
    Seek(0);
    if (!known) {
      bytes->clear();
      frames->clear();
      return -1;
    }
    return std::max<int64_t>(0, total - dropped);
  }

  void UseIndex(const std::vector<int64_t>* bytes, const std::vector<int64_t>* frames) {
    indexBytes_ = bytes;
    indexFrames_ = frames;
  }

  // LOOPSTART and LOOPLENGTH tags (any case) of the file or of its stream.
  void ReadLoopTags(bool* haveStart, int64_t* start, bool* haveLength, int64_t* length) const {
    for (const AVDictionary* tags : {static_cast<const AVDictionary*>(format_->metadata),
                                     static_cast<const AVDictionary*>(format_->streams[stream_]->metadata)}) {
      if (const AVDictionaryEntry* e = Av().av_dict_get(tags, "LOOPSTART", nullptr, 0)) {
        *haveStart = ParseCount(e->value, start) || *haveStart;
      }
      if (const AVDictionaryEntry* e = Av().av_dict_get(tags, "LOOPLENGTH", nullptr, 0)) {
        *haveLength = ParseCount(e->value, length) || *haveLength;
      }
    }
  }

  // Up to `frames` frames of the file's channel count (1 or 2) into out;
  // 0 at the end.
  int Read(float* out, int frames) {
    int done = 0;
    while (done < frames) {
      if (pendingOffset_ >= pendingFrames_ && !DecodeFrame()) break;
      const int n = std::min(frames - done, pendingFrames_ - pendingOffset_);
      std::memcpy(out + static_cast<size_t>(done) * outChannels_,
                  pending_.data() + static_cast<size_t>(pendingOffset_) * outChannels_,
                  sizeof(float) * static_cast<size_t>(n) * outChannels_);
      pendingOffset_ += n;
      done += n;
    }
    return done;
  }

  bool Seek(int64_t frame) {
    if (frame < 0) return false;
    if (frame == next_ && !seeking_) return true;
    const AVRational tb = format_->streams[stream_]->time_base;
    const int64_t from = std::max<int64_t>(0, frame - int64_t{rate_} * kSeekPrerollMs / 1000);
    const int64_t ts = start_ + Av().av_rescale_q(from, AVRational{1, rate_}, tb);
    if (Av().avformat_seek_file(format_, stream_, INT64_MIN, ts, ts, 0) < 0 &&
        Av().av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 && !Rewind()) {
      return false;
    }
    Restart(frame);
    return true;
  }

 private:
  bool Fail(std::string* reason, std::string_view text) {
    if (reason) *reason = std::string(text);
    return false;
  }

  // Back to the first byte, for a stream that cannot seek by time.
  bool Rewind() {
    return Av().av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD) >= 0 ||
           Av().avformat_seek_file(format_, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0) >= 0;
  }

  void Restart(int64_t target) {
    Av().avcodec_flush_buffers(codec_);
    pendingFrames_ = pendingOffset_ = 0;
    flushed_ = ended_ = false;
    readError_ = 0;
    badPackets_ = 0;
    target_ = target;
    seeking_ = true;
    rewound_ = false;
    lastPacket_ = -1;
  }

  // The next decoded frame into pending_, cut to the seek target; false at
  // the end.
  bool DecodeFrame() {
    while (!ended_) {
      const int got = Av().avcodec_receive_frame(codec_, frame_);
      if (got == 0) {
        const bool kept = TakeFrame();
        Av().av_frame_unref(frame_);
        if (kept) return true;
        continue;
      }
      if (got == AVERROR_EOF) {
        ended_ = true;
        break;
      }
      if (got != AVERROR(EAGAIN)) {
        lastError_ = got;
        if (++badPackets_ > kMaxBadPackets) ended_ = true;
        continue;
      }
      if (flushed_) {
        ended_ = true;
        break;
      }
      if (const int read = Av().av_read_frame(format_, packet_); read < 0) {
        if (read != AVERROR_EOF) readError_ = read;
        flushed_ = true;
        Av().avcodec_send_packet(codec_, nullptr);
        continue;
      }
      if (packet_->stream_index == stream_) {
        if (const int sent = Av().avcodec_send_packet(codec_, packet_); sent < 0) {
          lastError_ = sent;
          if (++badPackets_ > kMaxBadPackets) ended_ = true;
        } else {
          badPackets_ = 0;
        }
      }
      Av().av_packet_unref(packet_);
    }
    return false;
  }

  // Converts frame_ into pending_; false when nothing of it is kept.
  bool TakeFrame() {
    const int samples = frame_->nb_samples;
    if (samples <= 0 || frame_->sample_rate != rate_ || frame_->ch_layout.nb_channels < 1) return false;
    if (!ConverterFits()) return false;
    // Where the frame starts: after the one before, when it comes of the
    // same packet or no seek is under way; else by the packet index, else
    // by its timestamp.
    int64_t first = next_;
    const int64_t pts = frame_->best_effort_timestamp;
    const bool samePacket = frame_->pkt_pos >= 0 && frame_->pkt_pos == lastPacket_;
    lastPacket_ = frame_->pkt_pos;
    if (seeking_ && !samePacket && !IndexedStart(frame_->pkt_pos, &first) && pts != AV_NOPTS_VALUE) {
      first = Av().av_rescale_q(pts - start_, format_->streams[stream_]->time_base, AVRational{1, rate_});
    }
    if (seeking_) {
      if (first > target_ && !rewound_) {
        // The seek went past the target: decode again from the start.
        rewound_ = true;
        if (Rewind()) {
          Av().avcodec_flush_buffers(codec_);
          flushed_ = false;
          lastPacket_ = -1;
          return false;
        }
      }
      if (first + samples <= target_) {
        next_ = first + samples;
        return false;
      }
    }
    if (pending_.size() < static_cast<size_t>(samples) * outChannels_) {
      pending_.resize(static_cast<size_t>(samples) * outChannels_);
    }
    uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
    const int made = Av().swr_convert(swr_, outPlanes, samples, const_cast<const uint8_t**>(frame_->extended_data), samples);
    if (made <= 0) return false;
    pendingFrames_ = made;
    pendingOffset_ = 0;
    if (seeking_) {
      pendingOffset_ = static_cast<int>(std::clamp<int64_t>(target_ - first, 0, made));
      seeking_ = false;
      first += pendingOffset_;
      next_ = first + (made - pendingOffset_);
    } else {
      next_ = first + made;
    }
    return pendingOffset_ < pendingFrames_;
  }

  // The frame a packet at byte pos starts with: a packet of the index, or
  // a place inside one (a seek into evenly packed frames, as PCM and ADPCM
  // blocks are, lands between the demuxer's packets of a linear read).
  bool IndexedStart(int64_t pos, int64_t* first) const {
    if (!indexBytes_ || indexBytes_->empty() || pos < indexBytes_->front()) return false;
    const auto after = std::upper_bound(indexBytes_->begin(), indexBytes_->end(), pos);
    const size_t k = static_cast<size_t>(after - indexBytes_->begin()) - 1;
    const int64_t start = (*indexFrames_)[k];
    if ((*indexBytes_)[k] == pos) {
      *first = start;
      return true;
    }
    if (k + 1 >= indexBytes_->size()) return false;
    const int64_t bytes = (*indexBytes_)[k + 1] - (*indexBytes_)[k];
    const int64_t frames = (*indexFrames_)[k + 1] - start;
    if (bytes <= 0) return false;
    *first = start + (pos - (*indexBytes_)[k]) * frames / bytes;
    return true;
  }

  // A converter for the frame's sample form and channels, made again when
  // the stream changes them.
  bool ConverterFits() {
    if (swr_ && frame_->format == inFormat_ && Av().av_channel_layout_compare(&frame_->ch_layout, &inLayout_) == 0) {
      return true;
    }
    Av().swr_free(&swr_);
    Av().av_channel_layout_uninit(&inLayout_);
    if (Av().av_channel_layout_copy(&inLayout_, &frame_->ch_layout) < 0) return false;
    inFormat_ = frame_->format;
    AVChannelLayout out{};
    Av().av_channel_layout_default(&out, outChannels_);
    if (Av().swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, rate_, &inLayout_,
                            static_cast<AVSampleFormat>(inFormat_), rate_, 0, nullptr) < 0 ||
        Av().swr_init(swr_) < 0) {
      Av().swr_free(&swr_);
      return false;
    }
    return true;
  }

  KitMemoryReader reader_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVChannelLayout inLayout_{};
  int inFormat_ = -1;
  int stream_ = -1;
  int rate_ = 0;
  int outChannels_ = 2;
  int64_t start_ = 0;
  const std::vector<int64_t>* indexBytes_ = nullptr;
  const std::vector<int64_t>* indexFrames_ = nullptr;
  std::vector<float> pending_;
  int pendingFrames_ = 0;
  int pendingOffset_ = 0;
  int64_t next_ = 0;  // the frame after the last one decoded
  int64_t lastPacket_ = -1;  // the byte position of the last frame's packet
  int64_t target_ = 0;
  bool seeking_ = false;
  bool rewound_ = false;
  bool flushed_ = false;
  bool ended_ = false;
  int badPackets_ = 0;
  int lastError_ = 0;
  int readError_ = 0;
};

class FfmpegCursor final : public KitSourceCursor {
 public:
  explicit FfmpegCursor(std::shared_ptr<const KitSoundData> data) : data_(std::move(data)) {}
  bool Open() {
    if (!decoder_.Open(data_->image.data(), data_->image.size(), nullptr) || decoder_.rate() != data_->rate) return false;
    decoder_.UseIndex(&data_->packetBytes, &data_->packetFrames);
    return true;
  }
  int ReadStereo(float* out, int frames) override {
    const int got = decoder_.Read(out, frames);
    if (decoder_.channels() == 1) {
      for (int i = got - 1; i >= 0; --i) out[2 * i] = out[2 * i + 1] = out[i];
    }
    return got;
  }
  bool Seek(int64_t frame) override { return decoder_.Seek(frame); }
  std::string Damage() const override { return decoder_.Damage(); }

 private:
  std::shared_ptr<const KitSoundData> data_;
  Decoder decoder_;
};

}  // namespace

bool KitProbeFfmpeg(KitSoundData* data, bool takeLoop, std::string* reason) {
  if (!KitLoadFfmpeg(reason)) return false;
  Decoder decoder;
  if (!decoder.Open(data->image.data(), data->image.size(), reason)) return false;
  data->rate = decoder.rate();
  data->storeRate = data->rate;
  data->channels = decoder.channels();
  // The packets' own lengths give the exact length (MP3's stated one, say,
  // holds the encoder's padding); the container's is the fallback.
  int64_t frames = decoder.IndexPackets(&data->packetBytes, &data->packetFrames);
  if (frames < 0) frames = decoder.StatedFrames();
  data->frames = std::max<int64_t>(frames, 0);
  // A file FFmpeg opens is a sound only when a frame of it decodes.
  float first[2 * 64];
  if (data->frames == 0 || decoder.Read(first, 64) <= 0) {
    if (reason) *reason = decoder.DecodeFailure();
    return false;
  }
  if (takeLoop) {
    int64_t start = 0, end = 0;
    bool haveStart = false, haveLength = false;
    int64_t length = 0;
    if (ReadWavLoop(data->image.data(), data->image.size(), &start, &end)) {
      data->hasFileLoop = true;
      data->fileLoopStart = start;
      data->fileLoopEnd = end;
    } else {
      decoder.ReadLoopTags(&haveStart, &start, &haveLength, &length);
      if (haveStart || haveLength) {
        data->hasFileLoop = true;
        data->fileLoopStart = start;
        data->fileLoopEnd = haveLength && length > 0 && start <= INT64_MAX - length ? start + length : 0;
      }
    }
  }
  return true;
}

std::unique_ptr<KitSourceCursor> KitOpenFfmpegCursor(const std::shared_ptr<const KitSoundData>& data) {
  if (!KitLoadFfmpeg(nullptr)) return nullptr;
  auto cursor = std::make_unique<FfmpegCursor>(data);
  if (!cursor->Open()) return nullptr;
  return cursor;
}
