// The replay recorder: the per-frame key word (directions and the four
// buttons) logged as runs of equal words, with seed records, and played
// back in place of the devices while a replay plays.
#pragma once

#include <cstdint>
#include <vector>

// Bits of the key word.
inline constexpr uint8_t kReplayUp = 1 << 0;
inline constexpr uint8_t kReplayDown = 1 << 1;
inline constexpr uint8_t kReplayLeft = 1 << 2;
inline constexpr uint8_t kReplayRight = 1 << 3;
inline constexpr uint8_t kReplayConfirm = 1 << 4;
inline constexpr uint8_t kReplayCancel = 1 << 5;
inline constexpr uint8_t kReplaySubKey = 1 << 6;
inline constexpr uint8_t kReplayFourth = 1 << 7;

// Run bytes of the log.
inline constexpr uint8_t kReplayLongestRun = 240;   // recorded runs are 1-240 frames
inline constexpr uint8_t kReplayLastRunByte = 249;  // the player accepts 1-249
inline constexpr uint8_t kReplaySeedRecord = 250;
inline constexpr uint8_t kReplaySeedCheck = 251;
// Seed checks at the first entries are not made.
inline constexpr int32_t kReplayFirstCheckedEntry = 10;

class ReplayRecorder {
 public:
  // An empty log, then the seed record with the current game random seed.
  ReplayRecorder();

  // Appends the run being counted, if any; key word and count become 0.
  void FlushRun();
  // Counts this frame's key word into the log.
  void RecordFrame(uint8_t word);
  // Plays one frame into the eight outputs (up, down, left, right, Confirm,
  // Cancel, Sub Key, fourth). At the end of the log the replay is marked as
  // ended and the end is reported.
  void ReplayFrame(uint8_t& up, uint8_t& down, uint8_t& left, uint8_t& right, uint8_t& confirm,
                   uint8_t& cancel, uint8_t& subKey, uint8_t& fourth);
  // Reads a replay block from gSaveStream. False on overrun, with the
  // entries read so far kept; a count the remaining bytes cannot hold is an
  // overrun at once, before anything is allocated.
  bool ReadFromSave();
  // Takes over every field of another recorder (its arrays are moved).
  void MoveAssign(ReplayRecorder& source);

  uint8_t keyWord = 0;
  int32_t repeatCount = 0;
  std::vector<uint8_t> runBytes;
  std::vector<int32_t> values;
  int32_t readIndex = 0;
  int32_t replayedFrames = 0;

 private:
  void Append(uint8_t runByte, int32_t value);
};

extern ReplayRecorder gReplayRecorder;
// A replay is playing.
extern uint8_t gReplayPlaying;
// The replay has ended or was stopped.
extern uint8_t gReplayEnded;
