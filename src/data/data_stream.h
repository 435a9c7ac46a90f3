// The byte stream every data-file reader parses with (one live instance,
// gDataStream). A reader loads one whole file, parses it and releases it.
//
// Reads are bounded: a read that would pass the end of the loaded bytes
// reads nothing past them, yields zeros (or an empty string), leaves the
// position at the end and sets the damaged flag, which every reader tests
// and then fails as a damaged file. All values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DataStream {
 public:
  // Loads the whole file; position 0, damaged cleared. False (and an empty
  // buffer) when the file is missing. addTrailingZero puts one 0 after the
  // data (the CSV reader parses it as a zero-terminated text).
  bool LoadFile(std::string_view path, bool addTrailingZero = false);
  // Takes bytes already in memory, as LoadFile would have loaded them.
  void LoadBytes(std::vector<uint8_t> bytes);
  void Release();

  void Skip(int32_t count);
  uint8_t ReadByte();
  int16_t ReadInt16();
  int32_t ReadInt32();
  // Copies count bytes; when they are not all there, destination gets
  // zeros instead and the stream is damaged.
  void ReadBytes(void* destination, int32_t count);
  // int32 count (including the terminating zero), then the bytes; converted
  // from the data encoding's code page unless utf8 is set; the text ends at
  // its first zero; the position advances by the stored count. A count of 0
  // reads as ""; a negative count or one past the end damages the stream.
  std::string ReadString();

  // True when count items of at least elementSize bytes each can still be
  // in the stream; otherwise the stream is marked damaged. Readers call it
  // before reserving room for count items, so a damaged count never makes
  // them allocate more than the file could hold.
  bool CheckCount(int64_t count, int64_t elementSize);

  // Assembling a text file: Allocate gives capacity zero bytes and position
  // 0; WriteBytes stores at the position (growing the buffer when needed).
  // The caller then writes Written() to its file and releases the buffer.
  void Allocate(size_t capacity);
  void WriteBytes(const void* source, size_t count);
  std::string_view Written() const;

  size_t Size() const { return buffer.size(); }
  size_t BytesLeft() const;
  bool Damaged() const { return damaged; }
  void MarkDamaged();

  std::vector<uint8_t> buffer;
  int32_t position = 0;
  int utf8 = 0;
  bool damaged = false;

 private:
  // The offset of count bytes at the position, or null after marking the
  // stream damaged when they are not all there.
  const uint8_t* Take(int64_t count);
};

extern DataStream gDataStream;
