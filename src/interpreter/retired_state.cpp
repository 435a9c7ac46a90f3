#include "interpreter/retired_state.h"

#include <vector>

#include "interpreter/event_interpreter.h"
#include "map/map_state.h"

namespace {

std::vector<std::shared_ptr<void>>& RetiredObjects() {
  static std::vector<std::shared_ptr<void>> objects;
  return objects;
}

}  // namespace

void RetireUntilFrameEnd(std::shared_ptr<void> object) {
  if (object) RetiredObjects().push_back(std::move(object));
}

void RetireLiveInterpreters() {
  Retire(std::move(gMainInterpreter.ownLines));
  gMainInterpreter.ownLines.clear();
  Retire(std::move(gMainInterpreter.children));
  gMainInterpreter.children.clear();
  Retire(std::move(gMapState.events));
  gMapState.events.clear();
  Retire(std::move(gMapState.parallelCommonEvents));
  gMapState.parallelCommonEvents.clear();
}

void DestroyRetiredState() {
  // Destroying an interpreter may retire nothing more, but a destructor
  // that reaches this list again must find it consistent: take it first.
  std::vector<std::shared_ptr<void>> objects = std::move(RetiredObjects());
  RetiredObjects().clear();
  objects.clear();
}

size_t RetiredStateCount() { return RetiredObjects().size(); }
