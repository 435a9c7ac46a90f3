/*
 * Implements gSaveStream, one buffer shared by writing and reading. Writers call BeginPass(true)
 * and run every part writer, then call BeginPass(false) and run them all again. The writing pass
 * takes its buffer size from the position where the measuring pass ended, so nothing may move the
 * position between the two calls. Each write and read sets width to the bytes that call covered.
 * Every read goes through Peek, which sets overrun rather than reading past the end.
 */
#include "data/save_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "data/text_width.h"
#include "data/whole_file_loader.h"

SaveStream gSaveStream;

namespace {

// One below the int32 maximum, so that position, an int32, can always hold the end of any store or
// read.
constexpr size_t kMaxStreamBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 1;

}  // namespace

void SaveStream::BeginPass(bool measuringPass) {
  if (!measuringPass) {
    // position still holds where the measuring pass ended: a pass that reached 250 gets 350 zero
    // bytes and size 350.
    const size_t measured = position > 0 ? static_cast<size_t>(position) : 0;
    buffer.assign(measured + kSaveWriteSlack, 0);
    size = static_cast<int32_t>(buffer.size());
  }
  overrun = 0;
  position = 0;
  width = 0;
  measuring = measuringPass;
}

bool SaveStream::LoadFile(std::string_view path) {
  // Released first, so a missing file leaves an empty stream rather than the previous contents.
  Release();
  std::vector<uint8_t> bytes;
  if (!LoadWholeFile(path, bytes)) return false;
  LoadBytes(std::move(bytes));
  return true;
}

void SaveStream::LoadBytes(std::vector<uint8_t> bytes) {
  buffer = std::move(bytes);
  // Bytes beyond what an int32 size can describe are dropped whole, so every read then fails with
  // overrun. utf8 and version keep their earlier values.
  if (buffer.size() > kMaxStreamBytes) buffer.clear();
  size = static_cast<int32_t>(buffer.size());
  position = 0;
  width = 0;
  overrun = 0;
  measuring = false;
}

void SaveStream::Release() {
  buffer.clear();
  buffer.shrink_to_fit();
  position = 0;
  size = 0;
  width = 0;
  overrun = 0;
}

void SaveStream::Store(const void* source, size_t count) {
  // width records the requested count even when the store below is skipped.
  width = static_cast<int32_t>(count);
  if (position < 0) return;
  const size_t end = static_cast<size_t>(position) + count;
  // A store that would pass the limit is dropped without advancing the position.
  if (end > kMaxStreamBytes) return;
  if (!measuring && count > 0) {
    // The writing pass stores the same bytes the measuring pass counted, so
    // the buffer is large enough; growing here only guards a writer whose
    // two passes differ.
    if (end > buffer.size()) buffer.resize(end, 0);
    std::memcpy(buffer.data() + position, source, count);
  }
  position = static_cast<int32_t>(end);
}

void SaveStream::WriteByte(uint8_t value) { Store(&value, 1); }

void SaveStream::WriteInt16(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Store(bytes, 2);
}

void SaveStream::WriteInt32(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  Store(bytes, 4);
}

void SaveStream::WriteBytes(const void* source, size_t count) { Store(source, count); }

void SaveStream::WriteShortString(std::string_view text) {
  text = CutAtCharacterBoundary(text, kMaxShortStringBytes);
  const size_t count = text.size() + 1;
  WriteInt16(static_cast<int16_t>(count));
  Store(text.data(), text.size());
  WriteByte(0);
  // width covers the text and its zero, not the count field: "abc" writes 04 00 61 62 63 00 and
  // leaves width 4.
  width = static_cast<int32_t>(count);
}

void SaveStream::WriteString(std::string_view text) {
  // Cutting to half the limit keeps the count and the terminating zero within the limit.
  if (text.size() > kMaxStreamBytes / 2) text = CutAtCharacterBoundary(text, kMaxStreamBytes / 2);
  const size_t count = text.size() + 1;
  WriteInt32(static_cast<int32_t>(count));
  Store(text.data(), text.size());
  WriteByte(0);
  width = static_cast<int32_t>(count);
}

int64_t SaveStream::BytesLeft() const {
  if (position < 0) return 0;
  // Measured against the smaller of size and the buffer's length, so a size larger than the buffer
  // never lets a read run past its bytes.
  return std::max<int64_t>(
      0, std::min<int64_t>(size, static_cast<int64_t>(buffer.size())) - static_cast<int64_t>(position));
}

const uint8_t* SaveStream::Peek(int64_t count) {
  // Checks without moving the position. A negative count, as a damaged stored string count can
  // give, fails with overrun.
  if (count < 0 || position < 0 || count > BytesLeft()) {
    overrun = 1;
    return nullptr;
  }
  return buffer.data() + position;
}

bool SaveStream::ReadByte(uint8_t& value) {
  const uint8_t* p = Peek(1);
  if (!p) return false;
  value = p[0];
  width = 1;
  position += 1;
  return true;
}

bool SaveStream::ReadInt16(int16_t& value) {
  const uint8_t* p = Peek(2);
  if (!p) return false;
  // Bytes FF FF read as -1.
  value = static_cast<int16_t>(p[0] | (p[1] << 8));
  width = 2;
  position += 2;
  return true;
}

bool SaveStream::ReadInt32(int32_t& value) {
  const uint8_t* p = Peek(4);
  if (!p) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16) |
                               (static_cast<uint32_t>(p[3]) << 24));
  width = 4;
  position += 4;
  return true;
}

bool SaveStream::ReadBytes(void* destination, size_t count) {
  if (count > kMaxStreamBytes) {
    overrun = 1;
    return false;
  }
  const uint8_t* p = Peek(static_cast<int64_t>(count));
  if (!p) return false;
  if (count > 0) std::memcpy(destination, p, count);
  width = static_cast<int32_t>(count);
  position += static_cast<int32_t>(count);
  return true;
}

bool SaveStream::ReadCountedString(int64_t count, std::string& text) {
  const uint8_t* p = Peek(count);
  if (!p) return false;
  std::string_view bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(count));
  const size_t zero = bytes.find('\0');
  // The text stops at its first zero, but the position below still moves by the whole count; a
  // count of 0 gives an empty text.
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  if (utf8) {
    text.assign(bytes);
  } else {
    text = ConvertDataTextToUtf8(bytes, DataLocaleName());
  }
  width = static_cast<int32_t>(count);
  position += static_cast<int32_t>(count);
  return true;
}

bool SaveStream::ReadShortString(std::string& text) {
  int16_t count = 0;
  // A negative or too-large count fails in Peek after its two count bytes have already been
  // consumed.
  if (!ReadInt16(count)) return false;
  return ReadCountedString(count, text);
}

bool SaveStream::ReadString(std::string& text) {
  int32_t count = 0;
  if (!ReadInt32(count)) return false;
  return ReadCountedString(count, text);
}

std::string_view SaveStream::Written() const {
  // Clamped to the buffer, which after a measuring pass can be shorter than the position.
  const size_t end = position < 0 ? 0 : std::min(static_cast<size_t>(position), buffer.size());
  return std::string_view(reinterpret_cast<const char*>(buffer.data()), end);
}
