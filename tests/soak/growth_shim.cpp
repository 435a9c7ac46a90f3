// A library the soak's own test preloads into the player (LD_PRELOAD, only
// in that test): from its load on, a thread of its own takes 128 kB more
// of fresh memory every 10 ms of wall time and writes to it, never giving it
// back. Resident memory then climbs steadily all through the run, as it
// does when something leaks, and the soak's growth check must fail. The
// blocks are mapped, not allocated, so the leak checkers at exit see
// nothing: the check that fails is the soak's own. It is built without the
// sanitizers, so that it loads into any program.
#include <pthread.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kBlockBytes = 128 * 1024;
constexpr long kPauseNanoseconds = 10'000'000;

void* Grow(void*) {
  for (;;) {
    void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) std::memset(block, 1, kBlockBytes);
    const timespec pause{0, kPauseNanoseconds};
    nanosleep(&pause, nullptr);
  }
  return nullptr;
}

__attribute__((constructor)) void StartGrowing() {
  // The programs the player starts (the sanitizers' symbolizer, say) run
  // without it.
  unsetenv("LD_PRELOAD");
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Grow, nullptr) == 0) pthread_detach(thread);
}

}  // namespace
