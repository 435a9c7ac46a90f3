/*
 * Maps each scrambled file kind to the byte offsets of its header fields, and reads a header
 * through that map. ReadScrambleHeader copies the three seeds, the optional check byte and the
 * UTF-8 mark, and tests the plain-form letters in order. It only reads the bytes; descrambling of
 * the body is left to callers, starting at bodyStart.
 */
#include "data/scramble_header.h"

namespace {

constexpr ScrambleHeaderLayout kDatabaseLayout{
    kShortScrambleHeaderSize, {0, 3, 9}, 2, {1, 4, 5, 7, 8}, {'V', 'E', 'S', 'K', 'M'}, 6};
constexpr ScrambleHeaderLayout kCommonEventsLayout{
    kShortScrambleHeaderSize, {0, 3, 9}, 2, {1, 4, 5, 7, 8}, {'V', 'E', 'S', 'K', 'C'}, 6};
// Game.dat's second seed and its "M" letter slot share byte 8.
constexpr ScrambleHeaderLayout kGameDatLayout{
    kShortScrambleHeaderSize, {0, 8, 6}, -1, {1, 4, 5, 7, 8}, {'V', 'E', 'S', 'K', 'M'}, 9};
constexpr ScrambleHeaderLayout kMapLayout{
    kLongScrambleHeaderSize, {0, 3, 9}, 2, {10, 11, 12, 13, 14}, {'V', 'E', 'S', 'K', 'M'}, 16};
// The save layout has '\0' as its first letter, so a save is never reported in plain form, and its
// zero letter offsets are never read.
constexpr ScrambleHeaderLayout kSaveLayout{
    kLongScrambleHeaderSize, {0, 3, 9}, 2, {0, 0, 0, 0, 0}, {'\0', '\0', '\0', '\0', '\0'}, 6};

}  // namespace

const ScrambleHeaderLayout& LayoutOfScrambledFile(ScrambledFileKind kind) {
  switch (kind) {
    case ScrambledFileKind::kCommonEvents: return kCommonEventsLayout;
    case ScrambledFileKind::kGameDat: return kGameDatLayout;
    case ScrambledFileKind::kMap: return kMapLayout;
    case ScrambledFileKind::kSave: return kSaveLayout;
    case ScrambledFileKind::kDatabase: break;
  }
  // kDatabase, and any value outside the enum, fall through to the database layout.
  return kDatabaseLayout;
}

bool ReadScrambleHeader(const uint8_t* bytes, size_t size, ScrambledFileKind kind,
                        ScrambleHeader& header) {
  const ScrambleHeaderLayout& layout = LayoutOfScrambledFile(kind);
  // Every offset in these layouts lies below headerSize, so this one size test keeps every later
  // read in bounds.
  if (size < static_cast<size_t>(layout.headerSize)) return false;
  header = ScrambleHeader{};
  header.kind = kind;
  for (int k = 0; k < 3; ++k) header.seeds[k] = bytes[layout.seedOffsets[k]];
  header.hasCheck = layout.checkOffset >= 0;
  header.checkByte = header.hasCheck ? bytes[layout.checkOffset] : 0;
  header.plainForm = layout.letters[0] != '\0';
  for (int i = 0; i < kPlainLetterCount && header.plainForm; ++i) {
    header.plainForm = bytes[layout.letterOffsets[i]] == static_cast<uint8_t>(layout.letters[i]);
  }
  header.bodyStart = layout.headerSize;
  header.utf8 = bytes[layout.utf8Offset] == kUtf8Mark;
  return true;
}
