// Live state that a load replaces while one of its interpreters is still
// running a line. A save loaded by an event command replaces the system
// state with its main interpreter, and the map with its events and
// parallel interpreters, from inside the handler of that command: the
// handler, the dispatcher and the frame steps above it still work in the
// objects being replaced. Those objects move here instead of being
// destroyed, and are destroyed once the frame is over; gLoadedByEvent
// tells every caller on the way out to do nothing more.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// Keeps the object alive until DestroyRetiredState.
void RetireUntilFrameEnd(std::shared_ptr<void> object);
template <class T>
void Retire(T&& object) {
  RetireUntilFrameEnd(std::make_shared<std::decay_t<T>>(std::forward<T>(object)));
}

// Moves every interpreter of the live game out of it, leaving the places
// empty for the loaded state: the main interpreter's own lines and called
// children, the map's events with their interpreters and lines, and the
// parallel common-event slots. Containers move whole, so every retired
// interpreter and line keeps its address until the frame ends. The main
// interpreter itself stays where it is (it is a member of the live system
// state): whoever replaces it assigns into it.
void RetireLiveInterpreters();

// Destroys what was retired: after each frame and at a reset.
void DestroyRetiredState();
// How many objects wait to be destroyed.
size_t RetiredStateCount();
