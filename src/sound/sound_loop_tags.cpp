#include "sound/sound_loop_tags.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "sound/sound_manager.h"

namespace {

constexpr std::string_view kLoopStartTag = "LOOPSTART=";
constexpr std::string_view kLoopLengthTag = "LOOPLENGTH=";
constexpr int32_t kLargestValue = std::numeric_limits<int32_t>::max();
constexpr int kDecimalBase = 10;

bool TagAt(const uint8_t* image, size_t count, size_t at, std::string_view tag) {
  return count - at >= tag.size() && std::memcmp(image + at, tag.data(), tag.size()) == 0;
}

// The decimal digits from `at` on, stopping at the image's end; 0 when none.
int32_t ReadDigits(const uint8_t* image, size_t count, size_t at) {
  int64_t value = 0;
  for (; at < count && image[at] >= '0' && image[at] <= '9'; ++at) {
    value = std::min<int64_t>(value * kDecimalBase + (image[at] - '0'), kLargestValue);
  }
  return static_cast<int32_t>(value);
}

}  // namespace

LoopTagValues ScanLoopTags(const uint8_t* image, size_t count) {
  LoopTagValues values;
  const size_t window = std::min(count, kLoopTagWindowBytes);
  for (size_t at = 0; at < window; ++at) {
    if (image[at] != 'L') continue;
    if (TagAt(image, count, at, kLoopStartTag)) {
      values.start = ReadDigits(image, count, at + kLoopStartTag.size());
    } else if (TagAt(image, count, at, kLoopLengthTag)) {
      values.length = ReadDigits(image, count, at + kLoopLengthTag.size());
    }
  }
  return values;
}

void SoundManager::ReadLoopTags(int handle, const uint8_t* image, size_t count) {
  const LoopTagValues tags = ScanLoopTags(image, count);
  // A zero value counts as absent: an entry left by an earlier load under
  // the same handle number stays unless a value replaces it.
  if (tags.start != 0) loopStartSamples[handle] = tags.start;
  if (tags.length != 0) {
    loopEndSamples[handle] = static_cast<int32_t>(std::min<int64_t>(int64_t{tags.start} + tags.length, kLargestValue));
  }
}
