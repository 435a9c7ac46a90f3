// Reading helpers over gDataStream shared by the record readers: strings
// with a capacity, and the byte-sum check with a replaceable failure path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/data_stream.h"
#include "data/scramble_header.h"

// The working buffers of the stored texts, in bytes with the terminating
// zero. A stored count above the capacity cannot be a text the editor
// wrote: the stream is marked damaged and "" is returned. A text that only
// grows past the capacity when converted to UTF-8 is kept whole.
inline constexpr int32_t kGameDatTextCapacity = 512;
inline constexpr int32_t kTileSetTextCapacity = 1024;
inline constexpr int32_t kEventNameCapacity = 512;
inline constexpr int32_t kCommonEventTextCapacity = 512;
inline constexpr int32_t kCommonEventSlotTextCapacity = 256;
inline constexpr int32_t kCommonEventLongTextCapacity = 2048;

std::string ReadCappedString(DataStream& stream, int32_t capacity);

// Reads a signed int32 count of items of at least elementSize bytes each;
// a negative count or one the bytes left cannot hold marks the stream
// damaged and gives -1.
int32_t ReadCount(DataStream& stream, int64_t elementSize);

// The byte-sum check of a data file over the bytes parsed so far (from
// the header's end to the stream position), made whenever the file has a
// check and a seed is not 0. A mismatch goes to the installed handler when
// there is one (a tool that must never rename game files reports it
// instead), else to the data layer's ".broken" path, which renames the
// file, reports it and ends the program. False on a mismatch.
bool CheckDataFileSum(DataStream& stream, const ScrambleHeader& header, std::string_view path);

using DataCheckFailureHandler = std::function<void(std::string_view path)>;
// Null restores the data layer's path.
void SetDataCheckFailureHandler(DataCheckFailureHandler handler);
