// Little-endian byte writer for building game files in code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Appends values to one owned buffer, least significant byte first whatever the host order. Take
// moves the buffer out, which leaves this writer's vector valid but unspecified.
class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  void U64(uint64_t v) { Little(v, 8); }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  // The float's bit pattern is copied with memcpy and written as a 32-bit integer, so 1.0f goes
  // out as 00 00 80 3F.
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
  }
  void Bytes(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  void Bytes(const std::vector<uint8_t>& data) { Bytes(data.data(), data.size()); }
  void Text(std::string_view text) { Bytes(text.data(), text.size()); }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  // Overwrites four bytes at offset, for sizes known only afterwards.
  void PatchU32(size_t offset, uint32_t v) {
    // at() throws std::out_of_range if any of the four bytes lies past the end, so a patch can
    // only rewrite bytes already written.
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
  }
  void PatchU8(size_t offset, uint8_t v) { bytes_.at(offset) = v; }

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // Byte i is the value shifted right by 8·i, so U16(0x1234) appends 34 then 12.
  void Little(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};
