// A game folder for the save tests: titled "T", the Variable DB's type
// definitions (one type of one field), a System DB that sizes the
// first set of normal variables at 50, the time source at 1 (so the seeds
// are 0x02, 0x82, 0x8B), every report, box and the program's end captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"

inline constexpr const char* kSavePrefix = "Save/SaveData";
inline constexpr int32_t kSavedNumber = 2'000'001;
inline constexpr int32_t kSavedString = 3'000'001;

class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The file of slot, relative to the game folder and absolute.
  static std::string SlotFile(int32_t slot);
  std::string SlotPath(int32_t slot) const { return folder.PathOf(SlotFile(slot)); }
  // Writes value into kSavedNumber of slot through the flush, empties the
  // cache and gives the file's bytes.
  std::vector<uint8_t> WriteSlot(int32_t slot, int32_t value);
  // Puts bytes in place as the file of slot and empties the cache.
  void PutSlot(int32_t slot, const std::vector<uint8_t>& bytes);

  TempGameFolder folder{"vesk-saves"};
  ReaderCapture capture;
};

// The file with its body descrambled and its seeds set to 0: the same save
// stored plain, which the loader reads without the check byte, so tests can
// change any byte of the body.
std::vector<uint8_t> PlainSave(std::vector<uint8_t> file);
