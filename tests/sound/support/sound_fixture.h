// A headless kit with its sound and MIDI call trace, a builder game whose
// System DB rows name sound files, the runtime's paths and spare rows set as
// start-up sets them, a fresh sound manager, the reports it raises and the
// files it opens.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"

struct SoundReport {
  std::string title;
  std::string message;
  std::string location;
  bool operator==(const SoundReport&) const = default;
};

class OpenCountingSource;

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the game with these rows of System DB types 1-3 (the last ten
  // of each type are the spare rows the database load adds), loads its
  // System DB and sets the spare rows. Maps, when given, replace System DB
  // type 0 (the map list with its music settings).
  void BuildGame(const std::array<std::vector<SoundRowEntry>, 3>& rows, const std::vector<MapListRow>& maps = {});
  void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) const;

  // The trace since the last take, starting it when it is off.
  static std::vector<std::string> TakeTrace();
  // Files opened through the kit since the last take, by path.
  std::vector<std::string> TakeOpens();
  // Files opened and not closed again.
  int OpenFiles() const;
  // From now on every file reports this size (a negative one: its size
  // cannot be read); none: the truth again.
  void LieAboutFileSizes(std::optional<int64_t> size);

  TempGameFolder folder{"vesk-sound"};
  std::vector<SoundReport> reports;

 private:
  std::shared_ptr<OpenCountingSource> source_;
};

// Sound files of the builder: a second of a quiet tone.
std::vector<uint8_t> VorbisSound(const std::vector<std::string>& comments = {}, int rate = 44100);
std::vector<uint8_t> WavSound(int rate = 22050);
// A small General MIDI song of a few notes.
std::vector<uint8_t> MidiSong(int notes = 4);

// The spare rows the database load adds to every sound type.
inline constexpr int kSpareRows = 10;
