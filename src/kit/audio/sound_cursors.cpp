// Cursors over decoded frames, WAV images, Ogg Vorbis (libvorbisfile over
// the copied image) and Ogg Opus (opusfile over the copied image).
#include <vorbis/vorbisfile.h>
#include <opus/opusfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "kit/audio/sound_data.h"
#include "kit/audio/sound_decode_internal.h"

namespace {

// Mono to stereo in place: frames mono samples at the front of buf.
void SpreadMono(float* buf, int frames) {
  // The loop walks backward because writing pair 2i, 2i+1 must not overwrite a mono sample not yet
  // moved. For 2 frames, i = 1 fills 2 and 3 from buf[1], then i = 0 fills 0 and 1 from buf[0].
  for (int i = frames - 1; i >= 0; --i) {
    buf[2 * i] = buf[i];
    buf[2 * i + 1] = buf[i];
  }
}

// Frames held in memory: decoded floats, or WAV samples converted as read.
class MemoryCursor : public KitSourceCursor {
 public:
  explicit MemoryCursor(std::shared_ptr<const KitSoundData> data) : data_(std::move(data)) {}
  int ReadStereo(float* out, int frames) override {
    const int64_t left = data_->frames - pos_;
    // The frames left are clamped to [0, frames], so a read at or past the end copies nothing and
    // returns 0.
    const int n = static_cast<int>(std::clamp<int64_t>(left, 0, frames));
    if (n <= 0) return 0;
    Copy(out, n);
    pos_ += n;
    return n;
  }
  bool Seek(int64_t frame) override {
    // Seeking to exactly frames is allowed and leaves the cursor at the end, so the next read
    // returns 0.
    if (frame < 0 || frame > data_->frames) return false;
    pos_ = frame;
    return true;
  }

 protected:
  // n stereo frames from pos_ into out.
  virtual void Copy(float* out, int n) = 0;
  std::shared_ptr<const KitSoundData> data_;
  int64_t pos_ = 0;
};

class DecodedCursor final : public MemoryCursor {
 public:
  using MemoryCursor::MemoryCursor;

 private:
  void Copy(float* out, int n) override {
    // pcm interleaves two floats per frame, so frame pos_ starts at float index pos_ * 2.
    std::memcpy(out, data_->pcm.data() + pos_ * 2, sizeof(float) * 2 * static_cast<size_t>(n));
  }
};

class WavCursor final : public MemoryCursor {
 public:
  using MemoryCursor::MemoryCursor;

 private:
  void Copy(float* out, int n) override {
    ConvertWavFrames(data_->wav, data_->image.data(), pos_, n, out);
    // For mono data the n converted samples sit at the front of out and are spread into stereo
    // pairs here.
    if (data_->channels == 1) SpreadMono(out, n);
  }
};

class VorbisCursor final : public KitSourceCursor {
 public:
  explicit VorbisCursor(std::shared_ptr<const KitSoundData> data) : data_(std::move(data)) {}
  // ov_clear runs only after a successful open, because file_ holds nothing before that.
  ~VorbisCursor() override {
    if (open_) ov_clear(&file_);
  }
  bool Open() {
    // reader_ is a member because the opened file reads and seeks through its address for the
    // cursor's whole life.
    reader_ = KitMemoryReader{data_->image.data(), data_->image.size(), 0};
    open_ = KitOpenVorbis(&reader_, &file_);
    return open_;
  }
  int ReadStereo(float* out, int frames) override {
    // A hole in the stream is skipped; anything else ends the sound.
    constexpr int kMaxHoles = 8;
    // At most kMaxHoles holes are skipped in a row. A read that returns data ends the loop.
    for (int tries = 0; tries < kMaxHoles; ++tries) {
      float** planes = nullptr;
      int link = 0;
      // link names the chained stream section the frames came from. Its channel count may differ
      // from other sections, so it is read per call.
      const long got = ov_read_float(&file_, &planes, frames, &link);
      if (got == OV_HOLE) continue;
      // Only a negative result records damage. Zero is the normal end of the stream.
      if (got < 0) damage_ = "the Vorbis stream does not decode (error " + std::to_string(got) + ")";
      if (got <= 0) return 0;
      const vorbis_info* vi = ov_info(&file_, link);
      // Mono sections feed plane 0 to both sides. Sections with more than two channels use their
      // first two planes.
      const bool stereo = vi && vi->channels >= 2;
      for (long i = 0; i < got; ++i) {
        out[2 * i] = planes[0][i];
        out[2 * i + 1] = stereo ? planes[1][i] : planes[0][i];
      }
      return static_cast<int>(got);
    }
    damage_ = "the Vorbis stream has holes past counting";
    return 0;
  }
  bool Seek(int64_t frame) override {
    damage_.clear();
    // A seek clears the recorded damage, so Damage reports only on reads after it. ov_pcm_seek
    // returns 0 on success.
    return ov_pcm_seek(&file_, frame) == 0;
  }
  std::string Damage() const override { return damage_; }

 private:
  std::shared_ptr<const KitSoundData> data_;
  KitMemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
  std::string damage_;
};

class OpusCursor final : public KitSourceCursor {
 public:
  explicit OpusCursor(std::shared_ptr<const KitSoundData> data) : data_(std::move(data)) {}
  ~OpusCursor() override {
    if (file_) op_free(file_);
  }
  bool Open() {
    // data_ keeps the image alive because opusfile reads the buffer in place until op_free.
    file_ = op_open_memory(data_->image.data(), data_->image.size(), nullptr);
    return file_ != nullptr;
  }
  int ReadStereo(float* out, int frames) override {
    constexpr int kMaxHoles = 8;
    for (int tries = 0; tries < kMaxHoles; ++tries) {
      // The size is given in floats (frames * 2). The result counts stereo frames, and opusfile
      // mixes other channel layouts down to stereo.
      const int got = op_read_float_stereo(file_, out, frames * 2);
      if (got == OP_HOLE) continue;
      if (got < 0) damage_ = "the Opus stream does not decode (error " + std::to_string(got) + ")";
      return got > 0 ? got : 0;
    }
    damage_ = "the Opus stream has holes past counting";
    return 0;
  }
  bool Seek(int64_t frame) override {
    damage_.clear();
    return op_pcm_seek(file_, frame) == 0;
  }
  std::string Damage() const override { return damage_; }

 private:
  std::shared_ptr<const KitSoundData> data_;
  OggOpusFile* file_ = nullptr;
  std::string damage_;
};

}  // namespace

std::unique_ptr<KitSourceCursor> KitOpenSoundCursor(const std::shared_ptr<const KitSoundData>& data) {
  if (!data) return nullptr;
  switch (data->codec) {
    // Vorbis and Opus are opened at once, so an image that cannot be opened gives null here
    // instead of a cursor that fails later.
    case KitSoundCodec::kDecoded: return std::make_unique<DecodedCursor>(data);
    case KitSoundCodec::kWav: return std::make_unique<WavCursor>(data);
    case KitSoundCodec::kVorbis: {
      auto cursor = std::make_unique<VorbisCursor>(data);
      if (!cursor->Open()) return nullptr;
      return cursor;
    }
    case KitSoundCodec::kOpus: {
      auto cursor = std::make_unique<OpusCursor>(data);
      if (!cursor->Open()) return nullptr;
      return cursor;
    }
    case KitSoundCodec::kFfmpeg: return KitOpenFfmpegCursor(data);
  }
  // This line is reached only for a codec value outside the enum's listed ones.
  return nullptr;
}
