// The layouts of the key input, variable operation+, input, place move, map
// chip, party and scroll commands.
#include "builder/event_script.h"

namespace {

// The command codes of this file; each builder below passes one to Command with its integers in
// the order listed in its parameters.
enum : int32_t {
  kKeyInputCode = 123,
  kVariablePlusCode = 124,
  kInjectInputCode = 125,
  kInputPermissionCode = 126,
  kPlaceMoveCode = 130,
  kMapChipsCode = 242,
  kPartyCode = 270,
  kScrollCode = 281,
};

}  // namespace

// The requested code is appended as a third integer only when given, so the command holds two or
// three integers.
EventScript& EventScript::KeyInput(int32_t target, int32_t word, std::optional<int32_t> requestedCode) {
  std::vector<int32_t> ints{target, word};
  if (requestedCode) ints.push_back(*requestedCode);
  return Command(kKeyInputCode, ints);
}

EventScript& EventScript::VariablePlus(int32_t target, int32_t word, int32_t first, int32_t second) {
  return Command(kVariablePlusCode, {target, word, first, second});
}

EventScript& EventScript::InjectInput(int32_t word, std::vector<int32_t> values) {
  return Command(kInjectInputCode, PrependedTo(word, values));
}

EventScript& EventScript::InputPermission(int32_t word, std::vector<int32_t> values) {
  return Command(kInputPermissionCode, PrependedTo(word, values));
}

// The command holds four integers, or five when word is given, with word last.
EventScript& EventScript::PlaceMove(int32_t target, int32_t x, int32_t y, int32_t map, std::optional<int32_t> word) {
  std::vector<int32_t> ints{target, x, y, map};
  if (word) ints.push_back(*word);
  return Command(kPlaceMoveCode, ints);
}

EventScript& EventScript::MapChips(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height, int32_t chip) {
  return Command(kMapChipsCode, {layer, x, y, width, height, chip});
}

// The name travels as the only string argument, not among the integers, and nameVariable follows
// member as the third integer.
EventScript& EventScript::Party(int32_t word, int32_t member, const std::string& name, int32_t nameVariable) {
  return Command(kPartyCode, {word, member, nameVariable}, {name});
}

EventScript& EventScript::Scroll(int32_t word, int32_t x, int32_t y) { return Command(kScrollCode, {word, x, y}); }
