// Making sound data from file images: the byte detection, the headers and
// the file's loop points, and the whole decode of load type 0.
#include <ogg/ogg.h>
#include <opus/opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/audio/kit_audio_format.h"
#include "kit/kit_log.h"
#include "kit/audio/resampler.h"
#include "kit/audio/sound_data.h"
#include "kit/audio/sound_decode_internal.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VESK_KIT_LEAK_CHECKED 1
#endif
#endif
#if (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_LEAK__)) && !defined(VESK_KIT_LEAK_CHECKED)
#define VESK_KIT_LEAK_CHECKED 1
#endif
#if defined(VESK_KIT_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kMaxFileRate = 384000;

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
  auto* r = static_cast<KitMemoryReader*>(source);
  if (size == 0 || count == 0) return 0;
  const size_t items = std::min(count, (r->size - r->pos) / size);
  std::memcpy(ptr, r->data + r->pos, items * size);
  r->pos += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  return static_cast<KitMemoryReader*>(source)->Seek(offset, whence) < 0 ? -1 : 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<KitMemoryReader*>(source)->pos); }

bool StartsWith(const uint8_t* bytes, size_t count, std::string_view magic) {
  return count >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

// The identification header of the first Ogg page's packet tells the codec.
bool IsOgg(const uint8_t* bytes, size_t count) { return StartsWith(bytes, count, "OggS"); }
bool IsOpusStream(const uint8_t* bytes, size_t count) {
  // The first page's packet starts after the 27-byte header and its segment table.
  constexpr size_t kPageHeader = 27;
  if (count < kPageHeader) return false;
  const size_t segments = bytes[26];
  const size_t packet = kPageHeader + segments;
  return count >= packet + 8 && std::memcmp(bytes + packet, "OpusHead", 8) == 0;
}

// LOOPSTART and LOOPLENGTH comments: field names in any case, values in
// samples.
struct CommentLoop {
  bool haveStart = false;
  bool haveLength = false;
  int64_t start = 0;
  int64_t length = 0;
};

bool ParseCount(std::string_view digits, int64_t* value) {
  int64_t v = 0;
  size_t i = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (digits[i] - '0');
  }
  if (i == 0) return false;
  *value = v;
  return true;
}

bool NameIs(std::string_view comment, std::string_view name) {
  if (comment.size() <= name.size() || comment[name.size()] != '=') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = comment[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return true;
}

void ReadComment(std::string_view comment, CommentLoop* loop) {
  int64_t v = 0;
  if (NameIs(comment, "LOOPSTART") && ParseCount(comment.substr(10), &v)) {
    loop->haveStart = true;
    loop->start = v;
  } else if (NameIs(comment, "LOOPLENGTH") && ParseCount(comment.substr(11), &v)) {
    loop->haveLength = true;
    loop->length = v;
  }
}

void ApplyCommentLoop(const CommentLoop& loop, KitSoundData* data) {
  if (!loop.haveStart && !loop.haveLength) return;
  data->hasFileLoop = true;
  data->fileLoopStart = loop.start;
  data->fileLoopEnd = loop.haveLength && loop.length > 0 && loop.start <= INT64_MAX - loop.length
                          ? loop.start + loop.length
                          : 0;
}

// What is wrong with an Ogg file's pages: bytes that are no page (a page
// whose checksum fails is skipped as such bytes), a file that ends inside a
// page, or a last page without the end-of-stream mark (a file cut at a page
// boundary). Empty for a whole file. The decoders skip over all of these in
// silence and play what decodes.
std::string OggPageDamage(const uint8_t* bytes, size_t count) {
  constexpr size_t kChunk = 65536;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  size_t fed = 0;
  size_t skipped = 0;
  size_t inPages = 0;
  bool lastEnds = false;
  for (;;) {
    ogg_page page;
    const long got = ogg_sync_pageseek(&sync, &page);
    if (got > 0) {
      inPages += static_cast<size_t>(got);
      lastEnds = ogg_page_eos(&page) != 0;
      continue;
    }
    if (got < 0) {
      skipped += static_cast<size_t>(-got);
      continue;
    }
    if (fed == count) break;
    const size_t n = std::min(kChunk, count - fed);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
    if (buffer == nullptr) break;
    std::memcpy(buffer, bytes + fed, n);
    ogg_sync_wrote(&sync, static_cast<long>(n));
    fed += n;
  }
  ogg_sync_clear(&sync);
  const size_t left = count - inPages - skipped;
  if (left > 0) return "the file ends inside an Ogg page (truncated after byte " + std::to_string(inPages + skipped) + ")";
  if (!lastEnds) return "the stream has no last page (the file is truncated)";
  if (skipped > 0) return std::to_string(skipped) + " bytes of damaged Ogg pages";
  return {};
}

bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

bool ProbeVorbis(KitSoundData* data, bool takeLoop, std::string* reason) {
  KitMemoryReader reader{data->image.data(), data->image.size(), 0};
  OggVorbis_File file{};
  if (!KitOpenVorbis(&reader, &file)) return Fail(reason, "not a Vorbis stream");
  const vorbis_info* vi = ov_info(&file, -1);
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  bool ok = vi && vi->channels >= 1 && vi->channels <= 2 && vi->rate >= 1 && vi->rate <= kMaxFileRate && total >= 0;
  if (ok) {
    data->channels = vi->channels;
    data->rate = static_cast<int>(vi->rate);
    data->frames = total;
    if (takeLoop) {
      CommentLoop loop;
      if (const vorbis_comment* vc = ov_comment(&file, -1)) {
        for (int i = 0; i < vc->comments; ++i) {
          if (vc->user_comments[i] && vc->comment_lengths[i] > 0) {
            ReadComment(std::string_view(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i])), &loop);
          }
        }
      }
      ApplyCommentLoop(loop, data);
    }
  }
  ov_clear(&file);
  return ok || Fail(reason, "Vorbis stream of an unsupported form");
}

bool ProbeOpus(KitSoundData* data, bool takeLoop, std::string* reason) {
  OggOpusFile* file = op_open_memory(data->image.data(), data->image.size(), nullptr);
  if (!file) return Fail(reason, "not an Opus stream");
  const int channels = op_channel_count(file, -1);
  const ogg_int64_t total = op_pcm_total(file, -1);
  const bool ok = channels >= 1 && channels <= 2 && total >= 0;
  if (ok) {
    data->channels = channels;
    data->rate = kKitMixRate;  // Opus always decodes at 48 kHz
    data->frames = total;
    if (takeLoop) {
      CommentLoop loop;
      if (const OpusTags* tags = op_tags(file, -1)) {
        for (int i = 0; i < tags->comments; ++i) {
          if (tags->user_comments[i] && tags->comment_lengths[i] > 0) {
            ReadComment(std::string_view(tags->user_comments[i], static_cast<size_t>(tags->comment_lengths[i])),
                        &loop);
          }
        }
      }
      ApplyCommentLoop(loop, data);
    }
  }
  op_free(file);
  return ok || Fail(reason, "Opus stream of an unsupported form");
}

// Decodes the whole sound into stereo floats and resamples it once to the
// mix rate, so that playing it costs no resampling; false (the sound is
// then streamed) when it would pass the size limit.
bool DecodeWhole(const std::shared_ptr<KitSoundData>& data) {
  constexpr int64_t kMaxFrames = kKitMaxDecodedBytes / static_cast<int64_t>(sizeof(float) * 2);
  if (data->frames > kMaxFrames) return false;
  std::unique_ptr<KitSourceCursor> cursor = KitOpenSoundCursor(data);
  if (!cursor) return false;
  // The header's length is a hint only (a damaged file may claim hours): the
  // vector grows with what decodes, bounded by the limit, and keeps no more.
  std::vector<float> pcm;
  float block[KitSourceCursor::kMaxReadFrames * 2];
  for (;;) {
    const int got = cursor->ReadStereo(block, KitSourceCursor::kMaxReadFrames);
    if (got <= 0) break;
    if (static_cast<int64_t>(pcm.size() / 2) + got > kMaxFrames) return false;
    pcm.insert(pcm.end(), block, block + 2 * got);
  }
  if (data->damage.empty()) data->damage = cursor->Damage();
  cursor.reset();
  pcm.shrink_to_fit();
  data->pcm = std::move(pcm);
  data->frames = static_cast<int64_t>(data->pcm.size() / 2);
  data->codec = KitSoundCodec::kDecoded;
  data->image.clear();
  data->image.shrink_to_fit();
  return true;
}

// Our own readers: WAV PCM, Ogg Vorbis and Ogg Opus. False with a reason
// when the bytes are none of those (FFmpeg is tried then).
bool ReadOwnFormats(const uint8_t* bytes, size_t count, bool takeFileLoop, KitSoundData* data, std::string* reason) {
  if (LooksLikeWav(bytes, count)) {
    if (!ReadWavInfo(bytes, count, &data->wav, reason)) return false;
    data->codec = KitSoundCodec::kWav;
    data->channels = data->wav.channels;
    data->rate = data->wav.rate;
    data->frames = data->wav.frames;
    if (takeFileLoop && data->wav.hasLoop) {
      data->hasFileLoop = true;
      data->fileLoopStart = data->wav.loopStart;
      data->fileLoopEnd = data->wav.loopEnd;
    }
    // Only the sample bytes are kept.
    data->image.assign(bytes, bytes + data->wav.dataOffset +
                                  static_cast<size_t>(data->wav.frames) * static_cast<size_t>(data->wav.bytesPerFrame));
    return true;
  }
  if (IsOgg(bytes, count)) {
    data->image.assign(bytes, bytes + count);
    if (IsOpusStream(bytes, count)) {
      data->codec = KitSoundCodec::kOpus;
      if (!ProbeOpus(data, takeFileLoop, reason)) return false;
    } else {
      data->codec = KitSoundCodec::kVorbis;
      if (!ProbeVorbis(data, takeFileLoop, reason)) return false;
    }
    data->damage = OggPageDamage(bytes, count);
    return true;
  }
  return Fail(reason, "not a WAV, Ogg Vorbis or Ogg Opus file");
}

}  // namespace

void KitLogSoundDamage(const KitSoundData& data, const std::string& damage) {
  if (damage.empty() || data.damageLogged.exchange(true)) return;
  KitLogLine("kit: sound \"" + (data.name.empty() ? std::string("(from memory)") : data.name) +
             "\" is damaged and plays only what decodes: " + damage);
}

bool KitOpenVorbis(KitMemoryReader* reader, OggVorbis_File* file) {
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
#if defined(VESK_KIT_LEAK_CHECKED)
  // libvorbisfile loses a few bytes of its own when it refuses some damaged
  // streams (a chained link whose headers it cannot read; its open clears
  // the file itself). The leak check cannot tell those bytes from a
  // missing ov_clear of ours by their frames (the library has no symbols
  // and its frames end the stack), so the stream is first opened with the
  // check paused: a refusal ends there, and a stream the library accepts is
  // cleared and opened again with the check on, so every byte a successful
  // open holds is ours to free.
  const KitMemoryReader start = *reader;
  OggVorbis_File trial{};
  __lsan_disable();
  const bool opens = ov_open_callbacks(reader, &trial, nullptr, 0, callbacks) == 0;
  if (opens) ov_clear(&trial);
  __lsan_enable();
  if (!opens) return false;
  *reader = start;
#endif
  return ov_open_callbacks(reader, file, nullptr, 0, callbacks) == 0;
}

std::shared_ptr<KitSoundData> KitMakeSoundData(const uint8_t* bytes, size_t count, bool decodeWhole,
                                               bool takeFileLoop, std::string* reason) {
  if (!bytes || count == 0) {
    if (reason) *reason = "no bytes";
    return nullptr;
  }
  auto data = std::make_shared<KitSoundData>();
  if (!ReadOwnFormats(bytes, count, takeFileLoop, data.get(), nullptr)) {
    // Every other format, and the forms of WAV and Ogg our readers refuse.
    data = std::make_shared<KitSoundData>();
    data->codec = KitSoundCodec::kFfmpeg;
    data->image.assign(bytes, bytes + count);
    if (!KitProbeFfmpeg(data.get(), takeFileLoop, reason)) return nullptr;
  }
  data->storeRate = data->rate;
  if (decodeWhole) DecodeWhole(data);
  return data;
}

void KitResampleForMix(KitSoundData* data) {
  constexpr int64_t kMaxFrames = kKitMaxDecodedBytes / static_cast<int64_t>(sizeof(float) * 2);
  // Rates the mixer would clamp keep their own frames and play resampled.
  if (data->codec != KitSoundCodec::kDecoded || data->storeRate != data->rate || data->rate == kKitMixRate ||
      data->rate < kKitMinRate || data->rate > kKitMaxRate) {
    return;
  }
  std::vector<float> resampled;
  if (!KitResampleWhole(data->pcm, data->rate, kMaxFrames, &resampled)) return;
  data->pcm = std::move(resampled);
  data->frames = static_cast<int64_t>(data->pcm.size() / 2);
  data->storeRate = kKitMixRate;
}
