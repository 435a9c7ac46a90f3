// The player: the character the user steers, with five followers that walk
// behind it. The live instance is gPlayer.
#pragma once
#include <array>
#include <cstdint>

#include "map/game_character.h"

// The player's followers.
inline constexpr int kFollowerCount = 5;

// One enable byte per page trigger 0-4: which triggers a start may take.
using TriggerTable = std::array<uint8_t, 5>;

class Game_Player : public Game_Character {
 public:
  Game_Player();
  explicit Game_Player(BuiltBeforeMain);

  // The frame step. The input half (inputStep) steps the player by the
  // direction keys and starts the events before it by the Confirm key;
  // the update half (movementStep) runs the character step, the followers,
  // the camera, the loop wrap, the routes and the touch starts.
  static void Update(Game_Player& player, int inputStep, int movementStep);
  // Starts the events overlapping the player whose trigger the table
  // enables; true when one qualified.
  static bool TriggerEventsHere(Game_Player& player, const TriggerTable& enabled);
  // Starts the solid event in front of the player (across a counter, two
  // half tiles further) whose trigger the table enables.
  static bool TriggerEventsAhead(Game_Player& player, const TriggerTable& enabled);
  // Starts the solid touch events at (a, b), the point a step toward d
  // reaches (0: a step the player did not take).
  static bool TouchEventsAt(Game_Player& player, int32_t a, int32_t b, int d);
  // The followers' frame step: they replay the player's steps.
  static void UpdateFollowers(Game_Player& player);
  // Every follower stands on the player.
  static void GatherFollowers(Game_Player& player);
  // The player's step test: never past the map's last row or column (so
  // never onto row -1), then Game_Character::CanMove.
  static bool CanStep(const Game_Player& player, int32_t x, int32_t y, int d);
  // The camera follows the player's drawn position after a move from
  // (oldDrawX, oldDrawY): it scrolls once the player passes the screen's
  // centre (moved by system values 131 and 132) in the direction it moves.
  static void FollowCamera(Game_Player& player, int32_t oldDrawX, int32_t oldDrawY);

  // The player's part of a save (map/map_save_parts.cpp): its character
  // part, the five followers', single-step mode and the step and pixel
  // histories.
  static bool WriteSaveData(const Game_Player& player);
  static bool ReadSaveData(Game_Player& player);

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
