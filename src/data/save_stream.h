// The byte stream through which a save is measured, written and read (one
// live instance, gSaveStream).
//
// Writing takes two passes over the same part writers: a measuring pass that
// only advances the position, then a writing pass into a buffer of the
// measured size + 100 zero bytes. Reads test the end: a read that would pass
// the size sets overrun and fails, reading nothing and leaving the position.
// All values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int16_t kSaveDataVersion = 142;
// Room the writing pass gets beyond the measured size.
inline constexpr size_t kSaveWriteSlack = 100;
// The longest text a short (int16-counted) string can hold.
inline constexpr size_t kMaxShortStringBytes = 32766;

class SaveStream {
 public:
  // overrun = 0, position = 0. The writing pass (measuring false) gets a
  // buffer of the size the measuring pass reached + 100 zero bytes.
  void BeginPass(bool measuringPass);
  // Loads the whole file for reading; false when it is missing.
  bool LoadFile(std::string_view path);
  // Takes bytes already in memory for reading, as LoadFile would.
  void LoadBytes(std::vector<uint8_t> bytes);
  void Release();

  void WriteByte(uint8_t value);
  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  void WriteBytes(const void* source, size_t count);
  // int16 count = byte length + 1, the bytes, a 0. A text of 32,767 bytes or
  // more is cut to 32,766 at a UTF-8 character boundary so the count stays
  // right.
  void WriteShortString(std::string_view text);
  // The same with an int32 count.
  void WriteString(std::string_view text);

  bool ReadByte(uint8_t& value);
  bool ReadInt16(int16_t& value);
  bool ReadInt32(int32_t& value);
  bool ReadBytes(void* destination, size_t count);
  // Counted strings, converted with ConvertDataTextToUtf8 from the data
  // encoding unless utf8 is set; the text ends at its first zero.
  bool ReadShortString(std::string& text);
  bool ReadString(std::string& text);

  // The bytes written so far ([0, position)).
  std::string_view Written() const;
  // How many bytes the reads can still take; readers bound a count from the
  // save by it before they allocate for the count.
  int64_t BytesLeft() const;

  std::vector<uint8_t> buffer;
  int32_t position = 0;
  int32_t size = 0;
  bool measuring = false;
  int32_t width = 0;
  uint8_t overrun = 0;
  int utf8 = 0;
  int16_t version = kSaveDataVersion;

 private:
  void Store(const void* source, size_t count);
  // The bytes at the position when count of them are there; else overrun.
  const uint8_t* Peek(int64_t count);
  bool ReadCountedString(int64_t count, std::string& text);
};

extern SaveStream gSaveStream;
