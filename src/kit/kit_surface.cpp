#include "kit/kit_surface.h"

#include <sys/mman.h>
#include <unistd.h>

void KitReservePixels(std::vector<uint8_t>& pixels, size_t bytes) {
  constexpr size_t kMappedAtOnceBytes = size_t{1} << 20;
  if (bytes <= pixels.capacity()) return;
  std::vector<uint8_t> fresh;
  fresh.reserve(bytes);
#ifdef MADV_POPULATE_WRITE
  if (bytes >= kMappedAtOnceBytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(fresh.data());
    const uintptr_t first = (start + page - 1) / page * page;
    const uintptr_t end = (start + bytes) / page * page;
    // Only a speed-up: where the system cannot do it, the pages come one
    // fault at a time as before.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  }
#endif
  fresh.assign(pixels.begin(), pixels.end());
  pixels.swap(fresh);
}
