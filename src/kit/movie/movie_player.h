// One movie behind an image handle: two demuxers over the kit's file source
// (one for the picture, one for the sound), single-threaded decoders,
// libswscale into the image's pixel store and libswresample into the mixer.
// Its clock follows the kit clock times the speed; at every present (and
// before each query) it decodes up to its position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/kit_render_objects.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

class KitMovieAudio;
struct MovieDemuxer;
struct AVFrame;
struct SwrContext;

class KitMoviePlayer final : public KitImageMovie {
 public:
  // Opens the movie and shows its first frame in `store`; null with the
  // reason when it cannot be opened or decoded, or its frame is too large.
  static std::unique_ptr<KitMoviePlayer> Open(const std::string& path, std::shared_ptr<KitPixelStore> store,
                                              std::string* reason);
  ~KitMoviePlayer() override;
  bool Reopen() override;

  void Start();
  void Pause();
  void Seek(int64_t ms);
  void SetVolume(int volume);
  void SetSpeed(double rate);
  // Brings the picture and the queued sound up to the clock.
  void Update();
  int64_t PositionMs() const;
  bool Playing() const { return playing_; }
  int FrameCount() const { return frameCount_; }
  int FrameTimeUs() const { return frameTimeUs_; }

 private:
  KitMoviePlayer() = default;
  bool OpenAll(std::string* reason);
  void CloseAll();
  // Decodes the picture up to ms with at most `budget` packets and shows
  // the last frame due; false on a read error.
  bool DecodeVideoTo(double ms, int budget);
  // Queues sound up to aheadMs of movie time.
  void FillAudio(double aheadMs, int budget);
  void ShowFrame(const AVFrame* frame);
  void AdvanceClock();

  std::string path_;
  std::shared_ptr<KitPixelStore> store_;
  std::unique_ptr<MovieDemuxer> video_;
  std::unique_ptr<MovieDemuxer> audio_;
  std::unique_ptr<KitMovieAudio> sound_;
  double positionMs_ = 0;
  double lengthMs_ = 0;
  double speed_ = 1.0;
  int volume_ = 10000;
  bool playing_ = false;
  int64_t lastClockUs_ = 0;
  int frameCount_ = 0;
  int frameTimeUs_ = 33333;
  double audioQueuedToMs_ = 0;  // movie time the queued sound reaches
  double audioSkipToMs_ = 0;    // sound before this (after a seek) is dropped
  AVFrame* due_ = nullptr;      // the frame shown
  bool haveNext_ = false;       // the demuxer's frame is decoded, not yet due
  double nextMs_ = 0;
  double shownMs_ = 0;
  double decodedMs_ = 0;  // the time of the last frame decoded
  // Sets swr_ up for frames shaped as `f`, keeping a context already set
  // up for that shape; false when the library refuses the shape.
  bool ConverterFor(AVFrame* f);
  void FreeConverter();

  SwrContext* swr_ = nullptr;
  // The shape of the frames swr_ was set up for: a stream may change its
  // channel count, sample format or rate from one frame to the next.
  int swrFormat_ = -1;
  int swrRate_ = 0;
  AVChannelLayout swrLayout_{};
  std::vector<float> converted_;
};
