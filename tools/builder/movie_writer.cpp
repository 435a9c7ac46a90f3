/*
 * Writes a short test movie through FFmpeg functions loaded at run time. CodecsOf picks the
 * container and encoders, and WriteMovie opens a video stream plus an audio stream when a tone is
 * asked for. It then encodes one YUV 4:2:0 frame per index, filled from the caller's picture or
 * from MovieFrameColour, along with enough sine samples to keep pace. Writer owns every FFmpeg
 * object so each early return frees them. Drain moves finished packets into the container after
 * each send and at the end.
 */
#include "builder/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "kit/ffmpeg/ffmpeg_library.h"

namespace {

// FFmpeg's functions, through the table loaded at run time.
const FfmpegLibrary& Av() { return KitFfmpeg(); }

struct Codecs {
  const char* format;
  const char* video;
  const char* audio;
};

// Container, video encoder and audio encoder names for each kind; a value outside the switch falls
// back to MP4.
Codecs CodecsOf(MovieKind kind) {
  switch (kind) {
    case MovieKind::kOgv: return {"ogg", "libtheora", "libvorbis"};
    case MovieKind::kMp4: return {"mp4", "mpeg4", "aac"};
    case MovieKind::kMpg: return {"mpeg", "mpeg1video", "mp2"};
    case MovieKind::kAvi: return {"avi", "mpeg4", "pcm_s16le"};
  }
  return {"mp4", "mpeg4", "aac"};
}


// Owns the muxer, both encoder contexts and one reusable packet. The destructor closes the output
// file if it was opened and frees the rest.
struct Writer {
  AVFormatContext* oc = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = Av().av_packet_alloc();
  ~Writer() {
    Av().avcodec_free_context(&video);
    Av().avcodec_free_context(&audio);
    if (oc) {
      if (oc->pb) Av().avio_closep(&oc->pb);
      Av().avformat_free_context(oc);
    }
    Av().av_packet_free(&packet);
  }
  // Pulls every packet the encoder has ready. EAGAIN (more input needed) and EOF (fully flushed)
  // both end with success; any other error ends with failure.
  bool Drain(AVCodecContext* ctx, AVStream* stream) {
    for (;;) {
      const int r = Av().avcodec_receive_packet(ctx, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Every frame lasts one frame time, so that the container's length
      // (an MP4 edit list, say) includes the last frame.
      if (packet->duration == 0 && ctx->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // Packets carry the encoder's time base (1/fps or 1/sample rate) and are rescaled to the
      // stream's time base before writing.
      Av().av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (Av().av_interleaved_write_frame(oc, packet) < 0) return false;
    }
  }
};

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// BT.601 studio range, as the decoders' default conversion reads it.
uint8_t LumaOf(double r, double g, double b) {
  // White (255, 255, 255) gives luma 235 and black gives 16, while any grey gives 128 for both
  // colour differences.
  return static_cast<uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
}
uint8_t BlueDifferenceOf(double r, double g, double b) {
  return static_cast<uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
}
uint8_t RedDifferenceOf(double r, double g, double b) {
  return static_cast<uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
}

// Fills one flat colour: luma at full resolution, then both chroma planes at half width and half
// height, as 4:2:0 lays them out.
void FillColour(AVFrame* f, const MovieColour& c) {
  const int y = LumaOf(c.r, c.g, c.b);
  const int u = BlueDifferenceOf(c.r, c.g, c.b);
  const int v = RedDifferenceOf(c.r, c.g, c.b);
  for (int row = 0; row < f->height; ++row) {
    for (int x = 0; x < f->width; ++x) f->data[0][row * f->linesize[0] + x] = static_cast<uint8_t>(y);
  }
  for (int row = 0; row < f->height / 2; ++row) {
    for (int x = 0; x < f->width / 2; ++x) {
      f->data[1][row * f->linesize[1] + x] = static_cast<uint8_t>(u);
      f->data[2][row * f->linesize[2] + x] = static_cast<uint8_t>(v);
    }
  }
}

// A picture's pixels, each 2 x 2 block sharing the mean of its colours.
void FillPicture(AVFrame* f, const ImageRgba& picture) {
  // Coordinates are clamped, not scaled. A picture smaller than the frame repeats its last row and
  // column, and a larger one is cropped.
  const auto at = [&](int x, int y) {
    return PixelAt(picture, std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
  };
  for (int row = 0; row < f->height; ++row) {
    for (int x = 0; x < f->width; ++x) {
      const ColourRgba c = at(x, row);
      f->data[0][row * f->linesize[0] + x] = LumaOf(c.r, c.g, c.b);
    }
  }
  for (int row = 0; row < f->height / 2; ++row) {
    for (int x = 0; x < f->width / 2; ++x) {
      double r = 0;
      double g = 0;
      double b = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const ColourRgba c = at(2 * x + dx, 2 * row + dy);
          // Each chroma sample uses the average of the 2 x 2 pixels it covers, each pixel weighted
          // a quarter.
          r += c.r / 4.0;
          g += c.g / 4.0;
          b += c.b / 4.0;
        }
      }
      f->data[1][row * f->linesize[1] + x] = BlueDifferenceOf(r, g, b);
      f->data[2][row * f->linesize[2] + x] = RedDifferenceOf(r, g, b);
    }
  }
}

void FillTone(AVFrame* f, int64_t first, double hz, double level) {
  const int rate = f->sample_rate;
  const AVSampleFormat fmt = static_cast<AVSampleFormat>(f->format);
  const int channels = f->ch_layout.nb_channels;
  for (int i = 0; i < f->nb_samples; ++i) {
    // The phase comes from the absolute sample index, so consecutive chunks join without a jump.
    // At a 44100 Hz rate, a 441 Hz tone repeats every 100 samples.
    const double s = level * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(first + i) / rate);
    for (int c = 0; c < channels; ++c) {
      // Planar formats write one plane per channel, and packed ones interleave the channels in
      // plane 0. Any format other than the first three is written as packed 16-bit.
      switch (fmt) {
        case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(f->data[c])[i] = static_cast<float>(s); break;
        case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(f->data[0])[i * channels + c] = static_cast<float>(s); break;
        case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(f->data[c])[i] = static_cast<int16_t>(s * 32767); break;
        default: reinterpret_cast<int16_t*>(f->data[0])[i * channels + c] = static_cast<int16_t>(s * 32767); break;
      }
    }
  }
}

}  // namespace

// Red steps by 25 and wraps at 256 while blue runs the other way: frame 3 gives (75, 128, 180) and
// frame 11 gives (19, 128, 236).
MovieColour MovieFrameColour(int i) { return {(i * 25) % 256, 128, 255 - (i * 25) % 256}; }

const char* MovieExtension(MovieKind kind) {
  switch (kind) {
    case MovieKind::kOgv: return "ogv";
    case MovieKind::kMp4: return "mp4";
    case MovieKind::kMpg: return "mpg";
    case MovieKind::kAvi: return "avi";
  }
  return "mp4";
}

bool WriteMovie(const std::string& path, const MovieOptions& options, std::string* error) {
  std::string missing;
  // If loading fails, nothing is opened, and the loader's message becomes the error.
  if (!KitLoadFfmpeg(&missing)) return Fail(error, missing);
  const Codecs names = CodecsOf(options.kind);
  Writer w;
  if (Av().avformat_alloc_output_context2(&w.oc, nullptr, names.format, path.c_str()) < 0 || !w.oc) {
    return Fail(error, std::string("no muxer ") + names.format);
  }
  w.oc->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* vc = Av().avcodec_find_encoder_by_name(names.video);
  if (!vc) return Fail(error, std::string("no encoder ") + names.video);
  w.video = Av().avcodec_alloc_context3(vc);
  w.video->width = options.width;
  w.video->height = options.height;
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  w.video->time_base = AVRational{1, options.fps};
  w.video->framerate = AVRational{options.fps, 1};
  w.video->gop_size = options.gop;
  w.video->max_b_frames = 0;
  w.video->thread_count = 1;
  w.video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  // With QSCALE set, global_quality fixes the quantizer at 2 instead of aiming at a bit rate.
  w.video->global_quality = FF_QP2LAMBDA * 2;
  // Containers that want global headers get the codec's extradata there, so the flag is set before
  // avcodec_open2.
  if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (Av().avcodec_open2(w.video, vc, nullptr) < 0) return Fail(error, std::string("cannot open encoder ") + names.video);
  w.videoStream = Av().avformat_new_stream(w.oc, nullptr);
  w.videoStream->time_base = w.video->time_base;
  Av().avcodec_parameters_from_context(w.videoStream->codecpar, w.video);

  const bool withSound = options.toneHz > 0;
  if (withSound) {
    const AVCodec* ac = Av().avcodec_find_encoder_by_name(names.audio);
    if (!ac) return Fail(error, std::string("no encoder ") + names.audio);
    w.audio = Av().avcodec_alloc_context3(ac);
    w.audio->sample_rate = options.soundRate;
    // The sample format is the first one the encoder lists, else packed 16-bit. FillTone writes
    // float and 16-bit, planar or packed.
    w.audio->sample_fmt = ac->sample_fmts ? ac->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    Av().av_channel_layout_default(&w.audio->ch_layout, options.channels);
    w.audio->time_base = AVRational{1, options.soundRate};
    w.audio->bit_rate = 128000;
    w.audio->thread_count = 1;
    w.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    w.audio->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Av().avcodec_open2(w.audio, ac, nullptr) < 0) return Fail(error, std::string("cannot open encoder ") + names.audio);
    w.audioStream = Av().avformat_new_stream(w.oc, nullptr);
    w.audioStream->time_base = w.audio->time_base;
    Av().avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
  }
  // The file opens only after every stream exists, and the header is written before any packet.
  if (Av().avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail(error, "cannot write " + path);
  if (Av().avformat_write_header(w.oc, nullptr) < 0) return Fail(error, "cannot write the header of " + path);

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(Av().av_frame_alloc(), [](AVFrame* f) { Av().av_frame_free(&f); });
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = options.width;
  frame->height = options.height;
  Av().av_frame_get_buffer(frame.get(), 0);
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> sound(Av().av_frame_alloc(), [](AVFrame* f) { Av().av_frame_free(&f); });
  // The total sample count matches the video's length: 44100 Hz with 90 frames at 30 fps gives
  // 132300.
  const int64_t audioTotal = int64_t{options.soundRate} * options.frames / options.fps;
  int64_t audioDone = 0;
  // Encoders with a fixed frame size get exactly that many samples per chunk; all others get 1024.
  const int chunk = (w.audio && w.audio->frame_size > 0) ? w.audio->frame_size : 1024;

  for (int i = 0; i < options.frames; ++i) {
    Av().av_frame_make_writable(frame.get());
    if (options.picture) {
      const ImageRgba picture = options.picture(i);
      if (picture.width <= 0 || picture.height <= 0) return Fail(error, "an empty picture for frame " + std::to_string(i));
      FillPicture(frame.get(), picture);
    } else {
      FillColour(frame.get(), MovieFrameColour(i));
    }
    frame->pts = i;
    if (Av().avcodec_send_frame(w.video, frame.get()) < 0 || !w.Drain(w.video, w.videoStream)) {
      return Fail(error, "video encoding failed");
    }
    // Sound up to the end of this frame, in the encoder's frame size.
    const int64_t due = int64_t{options.soundRate} * (i + 1) / options.fps;
    // At 44100 Hz and 30 fps, frame 0 is due 1470 samples, so two 1024-sample chunks (2048) go out
    // and run ahead. Frame 1, due 2940, then needs one more.
    while (withSound && audioDone < due && audioDone < audioTotal) {
      Av().av_frame_unref(sound.get());
      sound->format = w.audio->sample_fmt;
      Av().av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
      sound->sample_rate = options.soundRate;
      sound->nb_samples = static_cast<int>(std::min<int64_t>(chunk, audioTotal - audioDone));
      // Only the last chunk can be short. For a fixed-size encoder it is never sent, and the same
      // break ends the loop on every later frame too.
      if (w.audio->frame_size > 0 && !(w.audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) &&
          sound->nb_samples < w.audio->frame_size) {
        break;  // a short last frame: the encoder pads nothing; the track ends a little early
      }
      Av().av_frame_get_buffer(sound.get(), 0);
      FillTone(sound.get(), audioDone, options.toneHz, options.toneLevel);
      sound->pts = audioDone;
      audioDone += sound->nb_samples;
      if (Av().avcodec_send_frame(w.audio, sound.get()) < 0 || !w.Drain(w.audio, w.audioStream)) {
        return Fail(error, "audio encoding failed");
      }
    }
  }
  // A null frame starts the flush, and Drain then writes the packets still held back until EOF.
  Av().avcodec_send_frame(w.video, nullptr);
  w.Drain(w.video, w.videoStream);
  if (withSound) {
    Av().avcodec_send_frame(w.audio, nullptr);
    w.Drain(w.audio, w.audioStream);
  }
  // The trailer finishes the container, and the Writer destructor closes the file afterwards.
  if (Av().av_write_trailer(w.oc) < 0) return Fail(error, "cannot finish " + path);
  return true;
}
