// The player: the character the user steers, with five followers that walk
// behind it. The live instance is gPlayer.
#pragma once
#include <array>
#include <cstdint>

#include "map/game_character.h"

// The player's followers.
inline constexpr int kFollowerCount = 5;

class Game_Player : public Game_Character {
 public:
  Game_Player();
  explicit Game_Player(BuiltBeforeMain);

  // The frame step: the input half reads the direction keys and steps, the
  // update half runs the character step. A placeholder until the full
  // player (touches, followers, camera, routes) replaces it.
  static void Update(Game_Player& player, int inputStep, int movementStep);
  // Every follower stands on the player.
  static void GatherFollowers(Game_Player& player);
  // The player's step test: never past the map's last row or column (so
  // never onto row -1), then Game_Character::CanMove.
  static bool CanStep(const Game_Player& player, int32_t x, int32_t y, int d);
  // The camera follows the player's drawn position after a pixel move
  // from (oldDrawX, oldDrawY). A hook that does nothing until the full
  // player's camera lands.
  static void FollowCamera(Game_Player& player, int32_t oldDrawX, int32_t oldDrawY);

  // The input phase changed the grid position this frame.
  uint8_t movedThisFrame = 0;
  // Followers take the single last step instead of the history.
  uint8_t singleStepMode = 0;
  int32_t lastSingleStep = 0;
  std::array<Game_Character, kFollowerCount> followers;

 private:
  void MakeFollowers();
};

extern Game_Player gPlayer;
