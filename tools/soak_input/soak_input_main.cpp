// vesk-soak-input <frames> <seed> <file>: writes the input of a soak run
// of <frames> frames into <file> (the scripted-input format of the
// headless backend) and prints the seed. It begins with the demo's route,
// the scripted playthrough from the title's New game through the name
// entry, the talk, the save at the crystal, the chest, the cave door and
// the cave, up to the town again, so that everything the demo loads (the
// cave, its movie and the libraries that play it, the fonts' glyphs of
// every message) is loaded once; the route ends back at the crystal, whose
// second save of the game tells scripts/soak.sh that the route has been
// walked. Seeded random input follows: only the
// game's own keys, the arrows (alone or two at once, held for a walk),
// Confirm (Z, Enter, Space), Cancel (X, now and then Escape), and short
// typed words ended by Enter for a name entry. Function keys, Scroll Lock
// and Pause are never pressed at random: their waits would stop a scripted
// run until a key that may never come. The same seed and frame count
// always give the same file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "builder/demo_game_builder.h"
#include "builder/demo_second_map.h"
#include "builder/input_script_writer.h"

namespace {

constexpr int kUsageError = 2;
// The playthrough is followed up to its F12 (the town again, two steps
// below the cave door); then the route goes back west to the crystal and
// into it, which saves the game a second time, and Z closes its message;
// the random part begins after it.
constexpr int kPlaythroughEnd = kDemoPlayTitleAgainPresent;
constexpr int kTap = 3;
constexpr int kToCrystal = kPlaythroughEnd;
constexpr int kIntoCrystal = kToCrystal + 90;
constexpr int kSavedClosed = kIntoCrystal + 60;
constexpr int kRandomStart = kSavedClosed + 20;

// How long an arrow key is held for this many whole-tile steps.
constexpr int Steps(int count) { return kDemoStepPresents + (count - 1) * kDemoStepFrames; }

// The demo's playthrough of a new game up to its F12, each comment with
// the lines it heads.
std::string Playthrough() {
  std::istringstream lines(DemoPlaythroughInput(DemoPlaythroughPlan{}));
  std::string route;
  std::string comment;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      comment = line + "\n";
    } else if (std::atoi(line.c_str()) < kPlaythroughEnd) {
      route += comment + line + "\n";
      comment.clear();
    }
  }
  return route;
}

class Dice {
 public:
  explicit Dice(uint64_t seed) : engine_(seed) {}
  // A whole number in [low, high].
  int Between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(int percent) { return Between(0, 99) < percent; }

 private:
  std::mt19937_64 engine_;
};

constexpr std::string_view kArrows[] = {"UP", "DOWN", "LEFT", "RIGHT"};
constexpr std::string_view kConfirmKeys[] = {"Z", "Z", "RETURN", "SPACE"};

std::string RandomWord(Dice& dice) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  std::string word;
  const int length = dice.Between(1, 8);
  const int last = static_cast<int>(kLetters.size()) - 1;
  for (int i = 0; i < length; ++i) word += kLetters[static_cast<size_t>(dice.Between(0, last))];
  return word;
}

// Appends one random action starting at frame t; returns the frame after it.
int RandomAction(InputScriptWriter& script, Dice& dice, int t) {
  const int roll = dice.Between(0, 99);
  if (roll < 45) {
    // A walk: one arrow, or two at once for a diagonal.
    const int first = dice.Between(0, 3);
    const int frames = dice.Between(8, 90);
    script.Hold(t, kArrows[first], frames);
    if (dice.Chance(20)) {
      const int second = (first < 2 ? 2 : 0) + dice.Between(0, 1);  // across the first
      script.Hold(t, kArrows[second], frames);
    }
    return t + frames;
  }
  if (roll < 68) {
    const int frames = dice.Between(2, 6);
    script.Hold(t, kConfirmKeys[dice.Between(0, 3)], frames);
    return t + frames;
  }
  if (roll < 78) {
    const int frames = dice.Between(2, 6);
    script.Hold(t, dice.Chance(20) ? "ESCAPE" : "X", frames);
    return t + frames;
  }
  if (roll < 82) {
    // A name typed into a text entry, then Enter.
    script.Text(t, RandomWord(dice));
    const int enter = t + dice.Between(5, 30);
    script.Hold(enter, "RETURN", 3);
    return enter + 3;
  }
  return t + dice.Between(5, 120);  // nothing pressed
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vesk-soak-input <frames> <seed> <file>\n");
    return kUsageError;
  }
  char* end = nullptr;
  const long frames = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || frames < 1 || frames > 100'000'000) {
    std::fprintf(stderr, "vesk-soak-input: frames must be a whole number from 1, not '%s'\n", argv[1]);
    return kUsageError;
  }
  const unsigned long long seed = std::strtoull(argv[2], &end, 10);
  if (*end != '\0' || argv[2][0] == '\0' || argv[2][0] == '-') {
    std::fprintf(stderr, "vesk-soak-input: seed must be a whole number, not '%s'\n", argv[2]);
    return kUsageError;
  }
  Dice dice(seed);
  InputScriptWriter script;
  script.Comment("soak input, seed " + std::to_string(seed) + ", " + std::to_string(frames) + " frames");
  script.Comment("the demo's route");
  std::string text = script.Script() + Playthrough();
  script = InputScriptWriter();
  script.Comment("the route's end: west to the crystal and into it, which saves again; Z closes its message");
  script.Hold(kToCrystal, "LEFT", Steps(kDemoDoorX - kDemoSavePointX))
      .Hold(kIntoCrystal, "UP", Steps(1))
      .Hold(kSavedClosed, "Z", kTap);
  script.Comment("random input");
  int t = kRandomStart;
  while (t < frames) t = RandomAction(script, dice, t) + dice.Between(1, 20);
  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "vesk-soak-input: cannot write %s\n", argv[3]);
    return 1;
  }
  text += script.Script();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "vesk-soak-input: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("seed %llu\n", seed);
  return 0;
}
