// The decisions of the random and toward-the-player steps, made apart from
// the step that carries them out: a map event takes the same decisions
// through its own step operations, which check its touch starts first.
#pragma once
#include <cstdint>

class Game_Character;

// A step of a character toward numpad direction d (others: nothing), facing
// it first when turn is set.
using StepOperation = void (*)(Game_Character& c, int d, bool turn);

// The distance from a target in half tiles (character minus target), the
// way round a looping map when that is shorter.
struct CharacterDistance {
  int64_t dx;
  int64_t dy;
};
CharacterDistance DistanceToPlayer(const Game_Character& c);

// The direction of a random step by the movement direction mode (one game
// random draw), 0 in a mode without steps.
int DrawRandomStepDirection();
// The toward-the-player decision carried out by step (turning).
void StepTowardPlayerBy(Game_Character& c, StepOperation step);
