// The read recipe every reader of a scrambled data file follows, around its
// own parsing:
//   OpenScrambledFile   load the file into the stream, read its header,
//                       descramble the body unless the file is in plain
//                       form, set the stream's utf8 flag, skip the header;
//   ... the reader parses the body ...
//   CheckScrambledFile  the byte-sum check over exactly the bytes the reader
//                       parsed, whenever a seed is not 0 (plain form
//                       included), never for Game.dat;
//   stream.Release().
#pragma once

#include <string_view>

#include "data/data_stream.h"
#include "data/scramble_header.h"

enum class ScrambledOpenResult {
  kOpened,
  kMissing,  // no such file: the reader reports its own failure
  kDamaged,  // too short to hold its header
};

ScrambledOpenResult OpenScrambledFile(DataStream& stream, std::string_view path,
                                      ScrambledFileKind kind, ScrambleHeader& header);

// The same over bytes already loaded into the stream.
ScrambledOpenResult OpenScrambledBytes(DataStream& stream, ScrambledFileKind kind,
                                       ScrambleHeader& header, std::string_view path);

// False when the sum did not match: the file was then renamed ".broken",
// reported and the program ended (the call returns only when a test's exit
// handler does).
bool CheckScrambledFile(DataStream& stream, const ScrambleHeader& header, std::string_view path);
