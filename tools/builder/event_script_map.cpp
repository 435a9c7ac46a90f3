// The layouts of the key input, variable operation+, input, place move, map
// chip, party and scroll commands.
#include "builder/event_script.h"

namespace {

enum : int32_t {
  kKeyInputCode = 123,
};

}  // namespace

EventScript& EventScript::KeyInput(int32_t target, int32_t word, std::optional<int32_t> requestedCode) {
  std::vector<int32_t> ints{target, word};
  if (requestedCode) ints.push_back(*requestedCode);
  return Command(kKeyInputCode, ints);
}
