// The headers that open the scrambled data files and saves.
//
// Short form (10 bytes): Game.dat, the database ".dat" files, the tileset
// file and the common-event file. Long form (20 bytes): map files and saves.
// Each header holds three seed bytes, a check byte (not Game.dat), the
// plain-form letters (not saves) and the UTF-8 mark. The header itself is
// never scrambled; the body after it is, unless the file is in plain form.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kShortScrambleHeaderSize = 10;
inline constexpr int kLongScrambleHeaderSize = 20;
inline constexpr uint8_t kUtf8Mark = 'U';
inline constexpr int kPlainLetterCount = 5;

enum class ScrambledFileKind {
  kDatabase,      // database ".dat" and TileSetData.dat: letters V E S K M
  kCommonEvents,  // CommonEvent.dat: letters V E S K C
  kGameDat,       // Game.dat: seeds at 0, 8, 6; no check byte
  kMap,           // map file, long header: letters at 10-14
  kSave,          // save file, long header: never plain
};

// Where each field of a header lives.
struct ScrambleHeaderLayout {
  int headerSize;
  int seedOffsets[3];   // passes 1, 2, 3
  int checkOffset;      // -1: the file carries no check
  int letterOffsets[kPlainLetterCount];  // in the order they are tested
  char letters[kPlainLetterCount];       // '\0' at [0]: no plain form
  int utf8Offset;
};

const ScrambleHeaderLayout& LayoutOfScrambledFile(ScrambledFileKind kind);

// A header as read from a file's first bytes.
struct ScrambleHeader {
  ScrambledFileKind kind = ScrambledFileKind::kDatabase;
  uint8_t seeds[3] = {0, 0, 0};
  uint8_t checkByte = 0;
  bool hasCheck = false;    // false for Game.dat
  bool plainForm = false;   // every letter in its place
  int bodyStart = 0;        // 10 or 20
  bool utf8 = false;        // the UTF-8 mark "U": the file's strings are UTF-8

  bool AllSeedsZero() const { return seeds[0] == 0 && seeds[1] == 0 && seeds[2] == 0; }
};

// False when the bytes are too few to hold the header.
bool ReadScrambleHeader(const uint8_t* bytes, size_t size, ScrambledFileKind kind,
                        ScrambleHeader& header);
