// The column index of events runs every frame for every step check: once a
// map's index was built, the next frames rebuild it into the storage it
// already has. This program counts the allocations made through operator
// new while a frame's checks run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "map/event_columns.h"
#include "map_fixture.h"

namespace {

bool gCounting = false;
size_t gAllocations = 0;

}  // namespace

// Not inlined: GCC (12 at least) inlines a replacement defined in the same
// file into the standard library's deallocate and then pairs the free()
// inside it with the allocation through operator new, a mismatch that is
// not there (both replacements use malloc and free).
[[gnu::noinline]] void* operator new(size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

class map_event_columns_storage : public MapFixture {};

// Every character's step check in every direction, as a frame makes them.
void CheckEveryStep(const Game_Character& mover) {
  for (const Game_Event& e : gMapState.events) {
    for (int d = 1; d <= 9; ++d) Game_Character::CanMove(e, e.x, e.y, d);
  }
  for (int d = 1; d <= 9; ++d) Game_Character::CanMove(mover, mover.x, mover.y, d);
}

TEST_F(map_event_columns_storage, FramesAfterTheFirstAllocateNothing) {
  UseGrid({"..........", "..........", ".........."});
  for (int32_t i = 0; i < 12; ++i) AddEvent(i + 1, (i * 5) % 20, (i * 3) % 6, true);
  Game_Character mover;
  mover.id = 99;
  Place(mover, 4, 2);
  {
    const EventColumnScope firstFrame;
    CheckEveryStep(mover);
  }
  for (int frame = 0; frame < 3; ++frame) {
    const EventColumnScope scope;
    gAllocations = 0;
    gCounting = true;
    CheckEveryStep(mover);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0u) << "frame " << frame;
  }
}

}  // namespace
