/*
 * Keeps the installed file source in a mutex-guarded slot and gives the base source its failing
 * defaults. Installing swaps a shared pointer into the slot, null meaning the plain-file source;
 * getters copy the pointer under the lock, creating the plain source on first use, so a source
 * lives while any caller holds it. The base ReadWholeFile builds on whatever Open, Seek, Tell and
 * Read a subclass supplies.
 */
#include "kit/kit_file_source.h"

#include <mutex>

namespace {

// Whole files larger than this are refused rather than read: no game file
// comes near it, and a hostile size must never drive an allocation.
constexpr int64_t kMaxWholeFileBytes = int64_t{1} << 32;

struct SourceSlot {
  std::mutex mutex;
  std::shared_ptr<KitFileSource> source;
};

SourceSlot& Slot() {
  static SourceSlot slot;
  return slot;
}

}  // namespace

// Seeks to the end for the size, then back to the start; a failed step, a negative or over-limit
// size or a short read empties out and returns false. An empty file succeeds without calling Read.
bool KitFileSource::ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) {
  out.clear();
  KitStreamHandle stream = Open(path);
  if (stream == kKitNoStream) return false;
  bool ok = false;
  if (Seek(stream, 0, 2) == 0) {
    int64_t size = Tell(stream);
    if (size >= 0 && size <= kMaxWholeFileBytes && Seek(stream, 0, 0) == 0) {
      out.resize(static_cast<size_t>(size));
      size_t got = size > 0 ? Read(out.data(), 1, out.size(), stream) : 0;
      ok = got == out.size();
    }
  }
  Close(stream);
  if (!ok) out.clear();
  return ok;
}

KitStreamHandle KitFileSource::Open(std::string_view) { return kKitNoStream; }
int KitFileSource::Close(KitStreamHandle) { return -1; }
int64_t KitFileSource::Tell(KitStreamHandle) { return -1; }
int KitFileSource::Seek(KitStreamHandle, int64_t, int) { return -1; }
size_t KitFileSource::Read(void*, size_t, size_t, KitStreamHandle) { return 0; }
int KitFileSource::AtEnd(KitStreamHandle) { return -1; }
int KitFileSource::IdleCheck(KitStreamHandle) { return 1; }
int KitFileSource::IsArchive(KitStreamHandle) { return 0; }
KitSearchHandle KitFileSource::FindFirst(std::string_view, KitFindRecord&) { return kKitNoSearch; }
int KitFileSource::FindNext(KitSearchHandle, KitFindRecord&) { return -1; }
int KitFileSource::FindClose(KitSearchHandle) { return -1; }

void KitSetFileSource(std::shared_ptr<KitFileSource> source) {
  std::shared_ptr<KitFileSource> next = source ? std::move(source) : KitMakePlainFileSource();
  SourceSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  slot.source.swap(next);
  // The previous source is released after the lock, once nobody needs it.
}

std::shared_ptr<KitFileSource> KitGetFileSourceShared() {
  SourceSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  if (!slot.source) slot.source = KitMakePlainFileSource();
  return slot.source;
}

KitFileSource& KitGetFileSource() { return *KitGetFileSourceShared(); }
