/*
 * Reads a variables dump through the runtime's own reader into a fresh VariableStore and Variable
 * DB, then renders both as one line per item. NormalVariablesOfDumpText does the reverse for set
 * 0: it recovers values from the printed text. DumpVariablesFile reads the file's bytes and takes
 * the seed from them. It clears gCommonEvents and calls ReadVariablesDump, then prints through
 * PrintStore and PrintVariableDb. Both print even when the read fails, so a damaged dump still
 * shows what was read before the exit code 1. NormalVariablesOfDumpText depends on the exact "set
 * 0 index=… value=…" line form that PrintStore writes.
 */
#include "vesk_dump/variables_dump.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "interpreter/variable_store.h"
#include "interpreter/variables_dump.h"
#include "vesk_dump/dump_text.h"

namespace {

std::string Num(int64_t value) { return std::to_string(value); }

// Each section opens with a count line, then lists only items that hold something. For example,
// set 1 holding {0, 7, 0} prints "set 1 size=3" and then only "set 1 index=1 value=7".
void PrintStore(const VariableStore& store, std::string& out) {
  out += "self-variables maps=" + Num(static_cast<int64_t>(store.selfVariables.size())) + "\n";
  for (size_t m = 0; m < store.selfVariables.size(); ++m) {
    const auto& events = store.selfVariables[m];
    for (size_t e = 0; e < events.size(); ++e) {
      // Events without slots print no line, but the maps count above still includes every map.
      if (events[e].empty()) continue;
      out += "self map=" + Num(static_cast<int64_t>(m)) + " event=" + Num(static_cast<int64_t>(e)) + " slots=[";
      for (size_t s = 0; s < events[e].size(); ++s) out += (s ? ", " : "") + Num(events[e][s]);
      out += "]\n";
    }
  }
  out += "sets count=" + Num(static_cast<int64_t>(store.numberSets.size())) + "\n";
  for (size_t i = 0; i < store.numberSets.size(); ++i) {
    const auto& set = store.numberSets[i];
    out += "set " + Num(static_cast<int64_t>(i)) + " size=" + Num(static_cast<int64_t>(set.size())) + "\n";
    for (size_t k = 0; k < set.size(); ++k) {
      if (set[k] != 0) {
        out += "set " + Num(static_cast<int64_t>(i)) + " index=" + Num(static_cast<int64_t>(k)) +
               " value=" + Num(set[k]) + "\n";
      }
    }
  }
  out += "strings count=" + Num(static_cast<int64_t>(store.stringVariables.size())) + "\n";
  for (size_t k = 0; k < store.stringVariables.size(); ++k) {
    if (!store.stringVariables[k].empty()) {
      out += "string " + Num(static_cast<int64_t>(k)) + " " + Quote(store.stringVariables[k]) + "\n";
    }
  }
  // The two per-event lists may differ in length, so the loop runs to the longer one. An index
  // past the end of either list reads an empty vector, so an event with numbers but no strings
  // still gets its header line.
  const size_t commonEvents = std::max(store.commonSelfNumbers.size(), store.commonSelfStrings.size());
  out += "common-self numbers=" + Num(static_cast<int64_t>(store.commonSelfNumbers.size())) +
         " strings=" + Num(static_cast<int64_t>(store.commonSelfStrings.size())) + "\n";
  for (size_t c = 0; c < commonEvents; ++c) {
    static const std::vector<int32_t> kNoNumbers;
    static const std::vector<std::string> kNoStrings;
    const auto& numbers = c < store.commonSelfNumbers.size() ? store.commonSelfNumbers[c] : kNoNumbers;
    const auto& strings = c < store.commonSelfStrings.size() ? store.commonSelfStrings[c] : kNoStrings;
    const std::string name = "common " + Num(static_cast<int64_t>(c));
    out += name + " numbers=" + Num(static_cast<int64_t>(numbers.size())) +
           " strings=" + Num(static_cast<int64_t>(strings.size())) + "\n";
    for (size_t s = 0; s < numbers.size(); ++s) {
      if (numbers[s] != 0) out += name + " slot=" + Num(static_cast<int64_t>(s)) + " value=" + Num(numbers[s]) + "\n";
    }
    // Strings are slots 5-9.
    for (size_t s = 0; s < strings.size(); ++s) {
      // The offset makes string index 0 print as slot=5; strings[2], for example, prints slot=7.
      if (!strings[s].empty()) out += name + " slot=" + Num(static_cast<int64_t>(s) + 5) + " " + Quote(strings[s]) + "\n";
    }
  }
}

// The field's kind code picks the column. The code minus the first number or string code is the
// index into the entry's numbers or strings. An index past what the entry holds prints 0 or empty
// text, so every defined field of every entry prints. A code of neither kind prints nothing.
void PrintVariableDb(const Database& db, std::string& out) {
  out += "[variable-db] types=" + Num(static_cast<int64_t>(db.contents.size())) + "\n";
  for (size_t t = 0; t < db.contents.size(); ++t) {
    const DatabaseTypeContent& content = db.contents[t];
    for (size_t d = 0; d < content.entries.size(); ++d) {
      const DatabaseDataEntry& entry = content.entries[d];
      for (size_t f = 0; f < content.fieldKinds.size(); ++f) {
        const int32_t code = content.fieldKinds[f];
        const std::string cell = "cell type=" + Num(static_cast<int64_t>(t)) + " data=" + Num(static_cast<int64_t>(d)) +
                                 " field=" + Num(static_cast<int64_t>(f));
        if (IsNumberFieldCode(code)) {
          const auto i = static_cast<size_t>(code - kFirstNumberFieldCode);
          out += cell + " value=" + Num(i < entry.numbers.size() ? entry.numbers[i] : 0) + "\n";
        } else if (IsStringFieldCode(code)) {
          const auto i = static_cast<size_t>(code - kFirstStringFieldCode);
          out += cell + " " + Quote(i < entry.strings.size() ? entry.strings[i] : std::string()) + "\n";
        }
      }
    }
  }
}

}  // namespace

int DumpVariablesFile(const std::string& path, std::string& out, std::string& err) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err += "vesk-dump: " + path + ": cannot be read\n";
    return 1;
  }
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The seed opens the dump (little-endian); the store's reader only hands
  // it to the game's generator.
  uint32_t seed = 0;
  // The first four bytes are assembled least significant first. For example, bytes 01 02 00 00
  // give 513. A file shorter than four bytes leaves the missing high bytes 0.
  for (size_t i = 0; i < sizeof seed && i < bytes.size(); ++i) seed |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  // The store as the file holds it: no common events of the game are added.
  gCommonEvents.clear();
  VariableStore store{VariableStore::BeforeStartup{}};
  Database variableDb;
  const bool read = ReadVariablesDump(std::move(bytes), store, variableDb);
  // The seed prints as a signed 32-bit value, so a seed with its top bit set shows as negative.
  out += "[variables] seed=" + Num(static_cast<int32_t>(seed)) + "\n";
  PrintStore(store, out);
  PrintVariableDb(variableDb, out);
  if (!read) {
    err += "vesk-dump: " + path + ": the dump is damaged or cut short\n";
    return 1;
  }
  return 0;
}

// The pattern starts with a newline and is followed by a space after "0". This means it matches
// neither "set 0 size=" lines nor "set 10 index=" lines. For example, "\nset 0 index=4 value=-3"
// yields values[4] = -3. A repeated index keeps the later value.
std::map<int32_t, int32_t> NormalVariablesOfDumpText(const std::string& text) {
  std::map<int32_t, int32_t> values;
  const std::string kLine = "\nset 0 index=";
  size_t at = 0;
  while ((at = text.find(kLine, at)) != std::string::npos) {
    at += kLine.size();
    const int32_t index = std::stoi(text.substr(at));
    // The value is searched from just after the index, and a missing "value=" ends the scan with
    // what was found so far.
    const size_t value = text.find("value=", at);
    if (value == std::string::npos) break;
    values[index] = static_cast<int32_t>(std::stoll(text.substr(value + 6)));
  }
  return values;
}
