/*
 * Logs each frame's key word as runs of equal words, reads such a log from a save and plays it
 * back. RecordFrame counts equal words in keyWord and repeatCount and appends each finished run,
 * while Append keeps runBytes and values the same length. ReplayFrame walks the log from
 * readIndex, using up each run as it plays and checking seed records on the way, then marks and
 * reports the end.
 */
#include "runtime/replay_recorder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "runtime/game_random.h"

ReplayRecorder gReplayRecorder;
constinit uint8_t gReplayPlaying = 0;
constinit uint8_t gReplayEnded = 0;

namespace {

constexpr uint8_t kBlockMarker = 1;
// The smallest entry of a block: a run byte and a one-byte value.
constexpr size_t kSmallestEntryBytes = 2;

// The seed-check message holds two %d: the stored seed, then the current one.
std::string FillSeeds(std::string_view format, int32_t stored, int32_t current) {
  std::string message;
  int filled = 0;
  // Only the first two "%d" are filled, so "a %d b %d" with 5 and 7 gives "a 5 b 7".
  for (size_t at = 0; at < format.size(); ++at) {
    if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 'd' && filled < 2) {
      message += std::to_string(filled == 0 ? stored : current);
      ++filled;
      ++at;
    } else {
      message += format[at];
    }
  }
  return message;
}

}  // namespace

// Entry 0 is the seed record, the game random value read now, and ReplayFrame passes over it.
ReplayRecorder::ReplayRecorder() { Append(kReplaySeedRecord, GameRandom(kGameRandomRead, 0)); }

void ReplayRecorder::Append(uint8_t runByte, int32_t value) {
  runBytes.push_back(runByte);
  values.push_back(value);
}

void ReplayRecorder::FlushRun() {
  if (repeatCount != 0) Append(static_cast<uint8_t>(repeatCount), keyWord);
  keyWord = 0;
  repeatCount = 0;
}

void ReplayRecorder::RecordFrame(uint8_t word) {
  // An equal word only lengthens the run; at 240 frames the run is appended and counting restarts
  // with keyWord kept, so 241 equal frames give the entry (240, word) and a pending count of 1.
  if (word == keyWord) {
    ++repeatCount;
    if (repeatCount >= kReplayLongestRun) {
      Append(kReplayLongestRun, keyWord);
      repeatCount = 0;
    }
    return;
  }
  if (repeatCount != 0) Append(static_cast<uint8_t>(repeatCount), keyWord);
  keyWord = word;
  repeatCount = 1;
}

void ReplayRecorder::ReplayFrame(uint8_t& up, uint8_t& down, uint8_t& left, uint8_t& right,
                                 uint8_t& confirm, uint8_t& cancel, uint8_t& subKey, uint8_t& fourth) {
  up = down = left = right = confirm = cancel = subKey = fourth = 0;
  const size_t count = std::min(runBytes.size(), values.size());
  while (readIndex >= 0 && static_cast<size_t>(readIndex) < count) {
    const size_t i = static_cast<size_t>(readIndex);
    const uint8_t runByte = runBytes[i];
    if (runByte >= 1 && runByte <= kReplayLastRunByte) {
      const uint32_t word = static_cast<uint32_t>(values[i]);
      if (word != 0) {
        up = (word & kReplayUp) != 0;
        down = (word & kReplayDown) != 0;
        left = (word & kReplayLeft) != 0;
        right = (word & kReplayRight) != 0;
        confirm = (word & kReplayConfirm) != 0;
        cancel = (word & kReplayCancel) != 0;
        subKey = (word & kReplaySubKey) != 0;
        fourth = (word & kReplayFourth) != 0;
      }
      // The run byte is decremented in place, so the log is used up as it plays: a run of 3 plays
      // three frames, then its 0 byte is passed over.
      --runBytes[i];
      ++replayedFrames;
      return;
    }
    // Seed checks in the first ten entries are skipped; a later mismatch is reported and the
    // replay goes on.
    if (runByte == kReplaySeedCheck && readIndex >= kReplayFirstCheckedEntry) {
      const int32_t current = GameRandom(kGameRandomRead, 0);
      if (current != values[i]) {
        const std::string message = FillSeeds(LocalizeMessage("乱数シードが違います 保存=%d 現在=%d"),
                                              values[i], current);
        ReportRuntimeError(true, message);
      }
    }
    ++readIndex;
  }
  // The end is marked before it is reported: the report waits on input
  // polls, which must not play (and report) the end again.
  gReplayEnded = 1;
  ++replayedFrames;
  ReportRuntimeError(true, LocalizeMessage("リプレイデータが終了しました"));
}

bool ReplayRecorder::ReadFromSave() {
  SaveStream& stream = gSaveStream;
  uint8_t marker = 0;
  if (!stream.ReadByte(marker)) return false;
  if (marker != kBlockMarker) return true;
  int32_t rawCount = 0;
  if (!stream.ReadInt32(rawCount)) return false;
  // A negative count becomes a huge unsigned one and fails the check below; each entry needs at
  // least two bytes, so 100 bytes left allow at most 50 entries.
  const uint32_t count = static_cast<uint32_t>(rawCount);
  const int64_t left = static_cast<int64_t>(stream.size) - stream.position;
  if (left < 0 || count > static_cast<uint64_t>(left) / kSmallestEntryBytes) {
    stream.overrun = 1;
    return false;
  }
  runBytes.assign(count, 0);
  values.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t runByte = 0;
    if (!stream.ReadByte(runByte)) return false;
    runBytes[i] = runByte;
    // Run bytes below 250 carry a one-byte word, while seed records and checks carry a four-byte
    // value.
    if (runByte < kReplaySeedRecord) {
      uint8_t small = 0;
      if (!stream.ReadByte(small)) return false;
      values[i] = small;
    } else {
      int32_t value = 0;
      if (!stream.ReadInt32(value)) return false;
      values[i] = value;
    }
  }
  return true;
}

void ReplayRecorder::MoveAssign(ReplayRecorder& source) {
  if (&source == this) return;
  keyWord = source.keyWord;
  repeatCount = source.repeatCount;
  runBytes = std::move(source.runBytes);
  values = std::move(source.values);
  // The moved-from vectors are cleared so the source is left with an empty log.
  source.runBytes.clear();
  source.values.clear();
  readIndex = source.readIndex;
  replayedFrames = source.replayedFrames;
}
