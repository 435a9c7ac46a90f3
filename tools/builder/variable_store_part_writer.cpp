/*
 * Serializes a VariableStorePart into the byte layout of a save's variable store: the seed, then
 * five counted lists in a fixed order. The lists are self variables nested by map, event and slot,
 * then sets, strings, common self numbers and common self strings.
 */
#include "builder/variable_store_part_writer.h"

#include "builder/byte_writer.h"

namespace {

// Writes the override when one is given, otherwise the list's size; every element is still
// written, so an override makes the count and the data disagree.
void Count(ByteWriter& out, const std::optional<int32_t>& given, size_t size) {
  out.I32(given ? *given : static_cast<int32_t>(size));
}

// The length counts a trailing zero byte: "abc" is written as length 4, then a, b, c, 0.
void Text(ByteWriter& out, const std::string& text, bool shortLength) {
  const size_t length = text.size() + 1;
  if (shortLength) {
    out.I16(static_cast<int16_t>(length));
  } else {
    out.I32(static_cast<int32_t>(length));
  }
  out.Text(text);
  out.U8(0);
}

}  // namespace

std::vector<uint8_t> WriteVariableStorePart(const VariableStorePart& part) {
  ByteWriter out;
  out.I32(part.seed);
  Count(out, part.mapCount, part.selfVariables.size());
  for (const auto& events : part.selfVariables) {
    out.I32(static_cast<int32_t>(events.size()));
    for (const auto& slots : events) {
      // The innermost counts (slots per event here, entries per common item below) are single
      // bytes, unlike the 32-bit outer counts.
      out.U8(static_cast<uint8_t>(slots.size()));
      for (int32_t value : slots) out.I32(value);
    }
  }
  Count(out, part.setCount, part.sets.size());
  for (const auto& set : part.sets) {
    out.I32(static_cast<int32_t>(set.size()));
    for (int32_t value : set) out.I32(value);
  }
  Count(out, part.stringCount, part.strings.size());
  for (const std::string& text : part.strings) Text(out, text, part.shortTextLengths);
  Count(out, part.commonNumberCount, part.commonSelfNumbers.size());
  for (const auto& values : part.commonSelfNumbers) {
    out.U8(static_cast<uint8_t>(values.size()));
    for (int32_t value : values) out.I32(value);
  }
  Count(out, part.commonStringCount, part.commonSelfStrings.size());
  for (const auto& texts : part.commonSelfStrings) {
    out.U8(static_cast<uint8_t>(texts.size()));
    for (const std::string& text : texts) Text(out, text, part.shortTextLengths);
  }
  return out.Take();
}
