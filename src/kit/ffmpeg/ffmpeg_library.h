// FFmpeg's libraries (libavutil, libavcodec, libavformat, libswresample,
// libswscale), loaded at run time with dlopen at their first use: a game
// that plays no movie and only the sound forms of our own readers never
// loads them, and no process pays their loading at start. The headers give
// the types; nothing links against the libraries.
//
// Every function the kit and the game builder call stands in one table,
// resolved once. Code calls them as KitFfmpeg().av_read_frame(...), and only
// after KitLoadFfmpeg has succeeded.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// The libraries in the order they are loaded (each needs the ones before).
enum class KitFfmpegPart { kUtil, kCodec, kFormat, kResample, kScale };

// X(part, function) for every function called through the table.
#define VESK_FFMPEG_FUNCTIONS(X)                  \
  X(kUtil, av_channel_layout_compare)             \
  X(kUtil, av_channel_layout_copy)                \
  X(kUtil, av_channel_layout_default)             \
  X(kUtil, av_channel_layout_uninit)              \
  X(kUtil, av_dict_free)                          \
  X(kUtil, av_dict_get)                           \
  X(kUtil, av_dict_set)                           \
  X(kUtil, av_frame_alloc)                        \
  X(kUtil, av_frame_free)                         \
  X(kUtil, av_frame_get_buffer)                   \
  X(kUtil, av_frame_make_writable)                \
  X(kUtil, av_frame_move_ref)                     \
  X(kUtil, av_frame_unref)                        \
  X(kUtil, av_free)                               \
  X(kUtil, av_freep)                              \
  X(kUtil, av_get_packed_sample_fmt)              \
  X(kUtil, av_log_set_level)                      \
  X(kUtil, av_malloc)                             \
  X(kUtil, av_rescale_q)                          \
  X(kUtil, av_sample_fmt_is_planar)               \
  X(kUtil, av_strerror)                           \
  X(kCodec, av_packet_alloc)                      \
  X(kCodec, av_packet_free)                       \
  X(kCodec, av_packet_get_side_data)              \
  X(kCodec, av_packet_rescale_ts)                 \
  X(kCodec, av_packet_unref)                      \
  X(kCodec, avcodec_alloc_context3)               \
  X(kCodec, avcodec_find_encoder)                 \
  X(kCodec, avcodec_find_encoder_by_name)         \
  X(kCodec, avcodec_flush_buffers)                \
  X(kCodec, avcodec_free_context)                 \
  X(kCodec, avcodec_get_name)                     \
  X(kCodec, avcodec_open2)                        \
  X(kCodec, avcodec_parameters_from_context)      \
  X(kCodec, avcodec_parameters_to_context)        \
  X(kCodec, avcodec_receive_frame)                \
  X(kCodec, avcodec_receive_packet)               \
  X(kCodec, avcodec_send_frame)                   \
  X(kCodec, avcodec_send_packet)                  \
  X(kFormat, av_find_best_stream)                 \
  X(kFormat, av_guess_frame_rate)                 \
  X(kFormat, av_interleaved_write_frame)          \
  X(kFormat, av_read_frame)                       \
  X(kFormat, av_seek_frame)                       \
  X(kFormat, av_write_trailer)                    \
  X(kFormat, avformat_alloc_context)              \
  X(kFormat, avformat_alloc_output_context2)      \
  X(kFormat, avformat_close_input)                \
  X(kFormat, avformat_find_stream_info)           \
  X(kFormat, avformat_flush)                      \
  X(kFormat, avformat_free_context)               \
  X(kFormat, avformat_new_stream)                 \
  X(kFormat, avformat_open_input)                 \
  X(kFormat, avformat_seek_file)                  \
  X(kFormat, avformat_write_header)               \
  X(kFormat, avio_alloc_context)                  \
  X(kFormat, avio_closep)                         \
  X(kFormat, avio_context_free)                   \
  X(kFormat, avio_flush)                          \
  X(kFormat, avio_open)                           \
  X(kFormat, avio_seek)                           \
  X(kResample, swr_alloc_set_opts2)               \
  X(kResample, swr_convert)                       \
  X(kResample, swr_free)                          \
  X(kResample, swr_get_out_samples)               \
  X(kResample, swr_init)                          \
  X(kScale, sws_freeContext)                      \
  X(kScale, sws_getContext)                       \
  X(kScale, sws_scale)

struct FfmpegLibrary {
#define VESK_FFMPEG_MEMBER(part, name) decltype(&::name) name = nullptr;
  VESK_FFMPEG_FUNCTIONS(VESK_FFMPEG_MEMBER)
#undef VESK_FFMPEG_MEMBER
};

// Loads the libraries once (thread-safe; later calls answer at once): the
// table, or null with the reason, which names the library that cannot be
// loaded or lacks a function.
const FfmpegLibrary* KitLoadFfmpeg(std::string* reason);

// The loaded table; only after KitLoadFfmpeg has given it.
const FfmpegLibrary& KitFfmpeg();

// True once the libraries are in the process (for tests and measurements:
// whether a path loaded them).
bool KitFfmpegLoaded();
