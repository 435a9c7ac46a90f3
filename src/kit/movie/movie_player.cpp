#include "kit/movie/movie_player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

#include "kit/audio/kit_audio_format.h"
#include "kit/audio/mixer.h"
#include "kit/kit_core.h"
#include "kit/kit_file_source.h"
#include "kit/ffmpeg/ffmpeg_library.h"
#include "kit/kit_time.h"
#include "kit/movie/movie_audio.h"

namespace {

// FFmpeg's functions, through the table loaded at run time.
const FfmpegLibrary& Av() { return KitFfmpeg(); }

constexpr int kIoBufferBytes = 32 * 1024;
constexpr int kExtraPackets = 64;       // per update, beyond the frames due
constexpr int kSeekPackets = 1024;      // from a key frame to the target
constexpr double kAudioAheadMs = 200.0;
constexpr int kDefaultFrameTimeUs = 33333;
// Sound rates a converter is set up for. A frame claiming a rate below
// would turn each of its samples into dozens of output frames (a damaged
// stream claims a rate of 1), one above is no real sound: the movie plays
// on silent.
constexpr int kLowestSoundRate = 1000;
constexpr int kHighestSoundRate = 768000;
// The most output frames one conversion call makes, so the buffer stays
// small whatever a frame's sample count and rate: the queue takes at most
// one second anyway, and a frame is only converted with this much room.
constexpr int kConvertChunkFrames = kKitMixRate / 4;

// The kit's file source as FFmpeg's byte stream.
struct FileStream {
  KitStreamHandle stream = kKitNoStream;
  int64_t size = -1;
};

int ReadStream(void* opaque, uint8_t* buffer, int size) {
  auto* f = static_cast<FileStream*>(opaque);
  const size_t n = KitGetFileSource().Read(buffer, 1, static_cast<size_t>(size), f->stream);
  return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
}

int64_t SeekStream(void* opaque, int64_t offset, int whence) {
  auto* f = static_cast<FileStream*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return f->size;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (KitGetFileSource().Seek(f->stream, offset, whence) != 0) return -1;
  return KitGetFileSource().Tell(f->stream);
}

double Seconds(int64_t ts, AVRational base) { return static_cast<double>(ts) * av_q2d(base); }

// Whether a decoded sound frame holds the data its shape promises: one
// plane per channel for a planar format, one for a packed one.
bool HasEveryPlane(const AVFrame* f) {
  const int channels = f->ch_layout.nb_channels;
  if (channels <= 0 || f->format < 0 || f->format >= AV_SAMPLE_FMT_NB || f->extended_data == nullptr) return false;
  const int planes = Av().av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format)) ? channels : 1;
  for (int i = 0; i < planes; ++i) {
    if (f->extended_data[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

// One demuxer and the decoder of its chosen stream.
struct MovieDemuxer {
  FileStream file;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  int streamIndex = -1;
  AVPacket* packet = Av().av_packet_alloc();
  AVFrame* frame = Av().av_frame_alloc();
  bool flushed = false;  // the end of the file was sent to the decoder
  bool ended = false;    // the decoder gave its last frame

  ~MovieDemuxer() {
    Av().avcodec_free_context(&codec);
    if (format) Av().avformat_close_input(&format);
    if (io) {
      Av().av_freep(&io->buffer);
      Av().avio_context_free(&io);
    }
    if (file.stream != kKitNoStream) KitGetFileSource().Close(file.stream);
    Av().av_packet_free(&packet);
    Av().av_frame_free(&frame);
  }

  bool Open(const std::string& path, AVMediaType type, std::string* reason) {
    KitFileSource& source = KitGetFileSource();
    file.stream = source.Open(path);
    if (file.stream == kKitNoStream) return Fail(reason, "cannot open the file");
    source.Seek(file.stream, 0, SEEK_END);
    file.size = source.Tell(file.stream);
    source.Seek(file.stream, 0, SEEK_SET);
    auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kIoBufferBytes));
    io = Av().avio_alloc_context(buffer, kIoBufferBytes, 0, &file, ReadStream, nullptr, SeekStream);
    if (!io) {
      Av().av_free(buffer);
      return Fail(reason, "out of memory");
    }
    format = Av().avformat_alloc_context();
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (Av().avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
      format = nullptr;  // freed by the failed open
      return Fail(reason, "not a movie FFmpeg can read");
    }
    if (Av().avformat_find_stream_info(format, nullptr) < 0) return Fail(reason, "no stream information");
    const AVCodec* decoder = nullptr;
    streamIndex = Av().av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) return Fail(reason, "no decodable stream");
    codec = Av().avcodec_alloc_context3(decoder);
    if (!codec || Av().avcodec_parameters_to_context(codec, format->streams[streamIndex]->codecpar) < 0) {
      return Fail(reason, "decoder set-up failed");
    }
    codec->thread_count = 1;
    if (Av().avcodec_open2(codec, decoder, nullptr) < 0) return Fail(reason, "the decoder cannot be opened");
    return true;
  }

  AVStream* Stream() const { return format->streams[streamIndex]; }

  // The next decoded frame into `frame`: 1, 0 at the end, -1 on a read
  // error, -2 when the packet budget ran out.
  int Next(int* budget) {
    for (;;) {
      const int r = Av().avcodec_receive_frame(codec, frame);
      if (r == 0) return 1;
      if (r == AVERROR_EOF) {
        ended = true;
        return 0;
      }
      if (r != AVERROR(EAGAIN)) return -1;
      if (flushed) return 0;
      if (*budget <= 0) return -2;
      --*budget;
      const int got = Av().av_read_frame(format, packet);
      if (got == AVERROR_EOF) {
        Av().avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (got < 0) return -1;
      if (packet->stream_index == streamIndex) Av().avcodec_send_packet(codec, packet);
      Av().av_packet_unref(packet);
    }
  }

  // The packets of the stream in the whole file; the demuxer is back at
  // the start afterwards.
  int CountPackets() {
    int count = 0;
    while (Av().av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == streamIndex && count < INT32_MAX) ++count;
      Av().av_packet_unref(packet);
    }
    Av().avio_seek(format->pb, 0, SEEK_SET);
    Av().avformat_seek_file(format, streamIndex, INT64_MIN, Stream()->start_time != AV_NOPTS_VALUE ? Stream()->start_time : 0,
                       INT64_MAX, AVSEEK_FLAG_BACKWARD);
    Av().avformat_flush(format);
    return count;
  }

  // To the key frame at or before seconds; the decoder starts afresh.
  void SeekTo(double seconds) {
    const AVStream* s = Stream();
    const int64_t ts = static_cast<int64_t>(seconds / av_q2d(s->time_base)) +
                       (s->start_time != AV_NOPTS_VALUE ? s->start_time : 0);
    Av().av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    Av().avcodec_flush_buffers(codec);
    flushed = false;
    ended = false;
  }

  // The frame's time in seconds from the stream's start.
  double FrameSeconds() const {
    const AVStream* s = Stream();
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) return 0;
    if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
    return Seconds(pts, s->time_base);
  }

  static bool Fail(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
  }
};

std::unique_ptr<KitMoviePlayer> KitMoviePlayer::Open(const std::string& path, std::shared_ptr<KitPixelStore> store,
                                                     std::string* reason) {
  // The movie fails as any unreadable one does, its reason naming the
  // library, when FFmpeg cannot be loaded.
  if (!KitLoadFfmpeg(reason)) return nullptr;
  std::unique_ptr<KitMoviePlayer> player(new KitMoviePlayer());
  player->path_ = path;
  player->store_ = std::move(store);
  player->due_ = Av().av_frame_alloc();
  if (!player->OpenAll(reason)) return nullptr;
  return player;
}

KitMoviePlayer::~KitMoviePlayer() {
  CloseAll();
  Av().av_frame_free(&due_);
}

void KitMoviePlayer::CloseAll() {
  sound_.reset();  // out of the mix first
  video_.reset();
  audio_.reset();
  FreeConverter();
  haveNext_ = false;
}

bool KitMoviePlayer::OpenAll(std::string* reason) {
  CloseAll();
  video_ = std::make_unique<MovieDemuxer>();
  if (!video_->Open(path_, AVMEDIA_TYPE_VIDEO, reason)) return false;
  const AVStream* s = video_->Stream();
  const AVCodecParameters* par = s->codecpar;
  if (par->width <= 0 || par->height <= 0 || !KitImageSizeAllowed(par->width, par->height)) {
    if (reason) *reason = "the frame is larger than an image may be";
    return false;
  }
  const AVRational rate = Av().av_guess_frame_rate(video_->format, const_cast<AVStream*>(s), nullptr);
  frameTimeUs_ = rate.num > 0 && rate.den > 0 ? static_cast<int>(std::lround(1e6 * rate.den / rate.num))
                                              : kDefaultFrameTimeUs;
  if (frameTimeUs_ <= 0) frameTimeUs_ = kDefaultFrameTimeUs;
  double seconds = 0;
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    seconds = Seconds(s->duration, s->time_base);
  } else if (video_->format->duration > 0) {
    seconds = static_cast<double>(video_->format->duration) / AV_TIME_BASE;
  }
  if (s->nb_frames > 0) {
    frameCount_ = static_cast<int>(std::min<int64_t>(s->nb_frames, INT32_MAX));
  } else {
    // Containers without a frame count (MPEG streams, Ogg) whose durations
    // are estimates: the packets are counted once.
    frameCount_ = video_->CountPackets();
    if (frameCount_ <= 0) frameCount_ = static_cast<int>(std::clamp(std::round(seconds * 1e6 / frameTimeUs_), 0.0, 2147483647.0));
  }
  // The length is where the last frame ends, so that a movie stopped close
  // to its end reports its length.
  lengthMs_ = frameCount_ > 0 ? static_cast<double>(frameCount_) * frameTimeUs_ / 1000.0 : seconds * 1000.0;

  auto audio = std::make_unique<MovieDemuxer>();
  std::string ignored;
  if (audio->Open(path_, AVMEDIA_TYPE_AUDIO, &ignored)) {
    audio_ = std::move(audio);
    sound_ = std::make_unique<KitMovieAudio>();
    SetSpeed(speed_);
    SetVolume(volume_);
  }
  positionMs_ = 0;
  playing_ = false;
  audioQueuedToMs_ = 0;
  audioSkipToMs_ = 0;
  // The first frame is shown whatever its time.
  int budget = kSeekPackets;
  if (video_->Next(&budget) != 1) {
    if (reason) *reason = "no frame could be decoded";
    return false;
  }
  Av().av_frame_unref(due_);
  Av().av_frame_move_ref(due_, video_->frame);
  shownMs_ = 0;
  decodedMs_ = 0;
  ShowFrame(due_);
  return true;
}

bool KitMoviePlayer::Reopen() {
  std::string reason;
  return OpenAll(&reason);
}

void KitMoviePlayer::ShowFrame(const AVFrame* f) {
  if (f->width <= 0 || f->height <= 0 || !KitImageSizeAllowed(f->width, f->height)) return;
  if (store_->width != f->width || store_->height != f->height) store_->Resize(f->width, f->height);
  SwsContext* sws = Av().sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws) return;
  uint8_t* dst[4] = {store_->pixels.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {f->width * 4, 0, 0, 0};
  Av().sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride);
  Av().sws_freeContext(sws);
  for (size_t i = 3; i < store_->pixels.size(); i += 4) store_->pixels[i] = 255;
  store_->hasAlpha = true;
}

bool KitMoviePlayer::DecodeVideoTo(double ms, int budget) {
  bool changed = false;
  for (;;) {
    if (!haveNext_) {
      const int r = video_->Next(&budget);
      if (r == -1) return false;
      if (r != 1) break;  // the end, or the budget spent
      haveNext_ = true;
      // Frames come in order: a time that does not advance (some streams
      // guess the last frame's) is taken as one frame after the previous.
      const double frameMs = video_->FrameSeconds() * 1000.0;
      nextMs_ = frameMs > decodedMs_ ? frameMs : decodedMs_ + frameTimeUs_ / 1000.0;
      decodedMs_ = nextMs_;
    }
    if (nextMs_ > ms + 0.5) break;  // not due yet: it waits
    Av().av_frame_unref(due_);
    Av().av_frame_move_ref(due_, video_->frame);
    shownMs_ = nextMs_;
    haveNext_ = false;
    changed = true;
  }
  if (changed) ShowFrame(due_);
  return true;
}

bool KitMoviePlayer::ConverterFor(AVFrame* f) {
  if (swr_ && f->format == swrFormat_ && f->sample_rate == swrRate_ &&
      Av().av_channel_layout_compare(&f->ch_layout, &swrLayout_) == 0) {
    return true;
  }
  // The first frame, or a frame of another shape (damaged streams switch
  // between mono and stereo, or change the rate, from one frame to the
  // next): a converter set up for the old shape would read planes the new
  // frame does not have.
  FreeConverter();
  if (f->sample_rate < kLowestSoundRate || f->sample_rate > kHighestSoundRate) return false;
  // The library's default layout for two channels is stereo; its
  // AV_CHANNEL_LAYOUT_STEREO initializer leaves a field unnamed.
  AVChannelLayout stereo{};
  Av().av_channel_layout_default(&stereo, 2);
  if (Av().swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, kKitMixRate, &f->ch_layout,
                               static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
      Av().swr_init(swr_) < 0 || Av().av_channel_layout_copy(&swrLayout_, &f->ch_layout) < 0) {
    FreeConverter();
    return false;
  }
  swrFormat_ = f->format;
  swrRate_ = f->sample_rate;
  return true;
}

void KitMoviePlayer::FreeConverter() {
  Av().swr_free(&swr_);
  Av().av_channel_layout_uninit(&swrLayout_);
  swrFormat_ = -1;
  swrRate_ = 0;
}

void KitMoviePlayer::FillAudio(double aheadMs, int budget) {
  if (!audio_ || !sound_) return;
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(KitMixerLock());
      // Room for one more decoded frame of any usual size.
      if (audioQueuedToMs_ >= aheadMs || sound_->Space() < kKitMixRate / 4) return;
    }
    if (audio_->Next(&budget) != 1) return;
    AVFrame* f = audio_->frame;
    if (f->sample_rate <= 0 || f->nb_samples <= 0 || !HasEveryPlane(f)) continue;
    if (!ConverterFor(f)) {
      // Sound the library cannot convert: the movie plays on silent.
      audio_.reset();
      return;
    }
    const double startMs = audio_->FrameSeconds() * 1000.0;
    // After a seek the sound starts at the position, not at the key frame.
    // A damaged stream's times can put that position far past the frame:
    // the count stays a double until it is bounded by what was made.
    double skip = startMs < audioSkipToMs_ ? (audioSkipToMs_ - startMs) * kKitMixRate / 1000.0 : 0.0;
    converted_.resize(2 * static_cast<size_t>(kConvertChunkFrames));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted_.data())};
    const uint8_t** in = const_cast<const uint8_t**>(f->extended_data);
    int inFrames = f->nb_samples;
    // The frame in chunks: what does not fit one call stays in the
    // converter, and a call with no new samples (but the frame's planes, so
    // it is not taken as the end of the stream) takes the next chunk.
    for (;;) {
      const int made = Av().swr_convert(swr_, out, kConvertChunkFrames, in, inFrames);
      inFrames = 0;
      if (made <= 0) break;
      const int dropped = skip < made ? static_cast<int>(skip) : made;
      skip -= dropped;
      bool full = false;
      {
        std::lock_guard<std::mutex> hold(KitMixerLock());
        sound_->Push(converted_.data() + 2 * static_cast<size_t>(dropped), made - dropped);
        full = sound_->Space() == 0;
      }
      if (made < kConvertChunkFrames) break;
      if (full) {
        // More than the queue holds: the rest is dropped with the converter
        // (the next frame sets up a fresh one) rather than heard late.
        FreeConverter();
        break;
      }
    }
    audioQueuedToMs_ = startMs + 1000.0 * f->nb_samples / f->sample_rate;
  }
}

void KitMoviePlayer::AdvanceClock() {
  const int64_t now = KitTimePeek();
  if (playing_) {
    positionMs_ += static_cast<double>(now - lastClockUs_) / 1000.0 * speed_;
    if (positionMs_ >= lengthMs_) {
      positionMs_ = lengthMs_;
      playing_ = false;
      if (sound_) {
        std::lock_guard<std::mutex> hold(KitMixerLock());
        sound_->playing = false;
      }
    }
  }
  lastClockUs_ = now;
}

void KitMoviePlayer::Update() {
  if (!video_) return;
  AdvanceClock();
  // The frames due, and a bounded number of packets more: a damaged stream
  // never stalls a frame.
  const double due = std::max(0.0, positionMs_ - shownMs_) * 1000.0 / frameTimeUs_;
  const int budget = static_cast<int>(std::min(due, 1e6)) + kExtraPackets;
  if (!DecodeVideoTo(positionMs_, budget)) {
    Pause();  // a read error stops the movie instead of retrying for ever
    video_.reset();
    return;
  }
  if (playing_) FillAudio(positionMs_ + kAudioAheadMs, budget);
}

void KitMoviePlayer::Start() {
  if (!video_) return;
  AdvanceClock();
  if (positionMs_ >= lengthMs_) Seek(0);
  playing_ = true;
  lastClockUs_ = KitTimePeek();
  if (sound_) {
    std::lock_guard<std::mutex> hold(KitMixerLock());
    sound_->playing = true;
  }
  FillAudio(positionMs_ + kAudioAheadMs, kExtraPackets);
}

void KitMoviePlayer::Pause() {
  AdvanceClock();
  playing_ = false;
  if (sound_) {
    std::lock_guard<std::mutex> hold(KitMixerLock());
    sound_->playing = false;
  }
}

void KitMoviePlayer::Seek(int64_t ms) {
  if (!video_) return;
  AdvanceClock();
  positionMs_ = std::clamp(static_cast<double>(ms), 0.0, lengthMs_);
  video_->SeekTo(positionMs_ / 1000.0);
  haveNext_ = false;
  shownMs_ = -1e9;
  decodedMs_ = -1e9;
  if (!DecodeVideoTo(positionMs_, kSeekPackets)) {
    Pause();
    video_.reset();
    return;
  }
  if (audio_ && sound_) {
    {
      std::lock_guard<std::mutex> hold(KitMixerLock());
      sound_->Clear();
    }
    audio_->SeekTo(positionMs_ / 1000.0);
    FreeConverter();
    audioQueuedToMs_ = positionMs_;
    audioSkipToMs_ = positionMs_;
    if (playing_) FillAudio(positionMs_ + kAudioAheadMs, kSeekPackets);
  }
}

void KitMoviePlayer::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 10000);
  if (!sound_) return;
  // Hundredths of a decibel below full; 0 is silence.
  const float gain = volume_ == 0 ? 0.0f : static_cast<float>(std::pow(10.0, (volume_ - 10000) / 2000.0));
  std::lock_guard<std::mutex> hold(KitMixerLock());
  sound_->SetGain(gain);
}

void KitMoviePlayer::SetSpeed(double rate) {
  AdvanceClock();
  constexpr double kMinSpeed = 0.01;
  constexpr double kMaxSpeed = 16.0;
  speed_ = std::isfinite(rate) ? std::clamp(rate, kMinSpeed, kMaxSpeed) : 1.0;
  if (!sound_) return;
  std::lock_guard<std::mutex> hold(KitMixerLock());
  sound_->SetSpeed(speed_);
}

int64_t KitMoviePlayer::PositionMs() const { return static_cast<int64_t>(positionMs_); }
