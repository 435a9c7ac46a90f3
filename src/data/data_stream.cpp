/*
 * Reads little-endian integers and length-prefixed strings from a byte buffer with an int32
 * position, and can also write into it. Every read goes through Take, which on an overrun, a
 * negative count or a negative position sets the damaged flag and moves the position to the end,
 * so later reads yield zeros and empty strings. gDataStream is one shared instance.
 */
#include "data/data_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "data/whole_file_loader.h"

DataStream gDataStream;

bool DataStream::LoadFile(std::string_view path, bool addTrailingZero) {
  Release();
  if (!LoadWholeFile(path, buffer)) return false;
  // Positions are int32; a file that large is no game data file.
  if (buffer.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    buffer.clear();
    damaged = true;
    return true;
  }
  if (addTrailingZero) buffer.push_back(0);
  return true;
}

void DataStream::LoadBytes(std::vector<uint8_t> bytes) {
  Release();
  buffer = std::move(bytes);
  if (buffer.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    buffer.clear();
    damaged = true;
  }
}

void DataStream::Release() {
  buffer.clear();
  buffer.shrink_to_fit();
  position = 0;
  damaged = false;
}

size_t DataStream::BytesLeft() const {
  if (position < 0 || static_cast<size_t>(position) >= buffer.size()) return 0;
  return buffer.size() - static_cast<size_t>(position);
}

void DataStream::MarkDamaged() {
  damaged = true;
  // With the position at the end BytesLeft is 0, so every later Take fails too.
  position = static_cast<int32_t>(buffer.size());
}

const uint8_t* DataStream::Take(int64_t count) {
  if (count < 0 || position < 0 || static_cast<uint64_t>(count) > BytesLeft()) {
    MarkDamaged();
    return nullptr;
  }
  const uint8_t* p = buffer.data() + position;
  // count is at most BytesLeft, below INT32_MAX, so the cast fits.
  position += static_cast<int32_t>(count);
  return p;
}

void DataStream::Skip(int32_t count) { Take(count); }

uint8_t DataStream::ReadByte() {
  const uint8_t* p = Take(1);
  return p ? p[0] : 0;
}

int16_t DataStream::ReadInt16() {
  const uint8_t* p = Take(2);
  if (!p) return 0;
  // Low byte first: 0x34 then 0x12 gives 0x1234.
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t DataStream::ReadInt32() {
  const uint8_t* p = Take(4);
  if (!p) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

void DataStream::ReadBytes(void* destination, int32_t count) {
  if (count <= 0) {
    if (count < 0) MarkDamaged();
    return;
  }
  const uint8_t* p = Take(count);
  if (p) {
    std::memcpy(destination, p, static_cast<size_t>(count));
  } else {
    // On failure the destination is zeroed rather than left as it was.
    std::memset(destination, 0, static_cast<size_t>(count));
  }
}

std::string DataStream::ReadString() {
  const int32_t count = ReadInt32();
  // A failed length read returns empty at once; a negative length marks damage through Take.
  if (damaged) return {};
  const uint8_t* p = Take(count);
  if (!p || count == 0) return {};
  std::string_view bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(count));
  const size_t zero = bytes.find('\0');
  // The text ends at its first zero byte: "AB\0C" with length 4 gives "AB".
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  // With utf8 set the bytes pass as they are; otherwise they are converted from the code page of
  // DataLocaleName.
  if (utf8) return std::string(bytes);
  return ConvertCodePageToUtf8(bytes, DataLocaleName());
}

bool DataStream::CheckCount(int64_t count, int64_t elementSize) {
  if (elementSize < 1) elementSize = 1;
  // Dividing avoids overflow in count × size: 10 bytes left with a size of 4 allows at most 2.
  if (count < 0 || static_cast<uint64_t>(count) > BytesLeft() / static_cast<uint64_t>(elementSize)) {
    MarkDamaged();
    return false;
  }
  return true;
}

void DataStream::Allocate(size_t capacity) {
  Release();
  buffer.assign(capacity, 0);
}

void DataStream::WriteBytes(const void* source, size_t count) {
  if (count == 0 || position < 0) return;
  const size_t end = static_cast<size_t>(position) + count;
  // A write that would reach INT32_MAX is dropped without a trace.
  if (end >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) return;
  if (end > buffer.size()) buffer.resize(end, 0);
  std::memcpy(buffer.data() + position, source, count);
  position = static_cast<int32_t>(end);
}

std::string_view DataStream::Written() const {
  // Only the bytes up to the position count as written, even when the buffer is longer.
  const size_t end = position < 0 ? 0 : std::min(static_cast<size_t>(position), buffer.size());
  return std::string_view(reinterpret_cast<const char*>(buffer.data()), end);
}
