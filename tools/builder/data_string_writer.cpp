/*
 * Writes length-prefixed, zero-terminated strings. The prefix counts the terminator, so "ab" is
 * written as 3, 'a', 'b', 0.
 */
#include "builder/data_string_writer.h"

#include <cstdint>

void WriteDataString(ByteWriter& writer, std::string_view bytes) {
  writer.I32(static_cast<int32_t>(bytes.size() + 1));
  writer.Text(bytes);
  writer.U8(0);
}

void WriteSaveShortString(ByteWriter& writer, std::string_view bytes) {
  writer.I16(static_cast<int16_t>(bytes.size() + 1));
  writer.Text(bytes);
  writer.U8(0);
}

void WriteSaveString(ByteWriter& writer, std::string_view bytes) { WriteDataString(writer, bytes); }
