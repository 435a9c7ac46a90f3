// The kit's default file source: plain files through the raw operations.
#include "kit/file/kit_raw_file.h"
#include "kit/kit_file_source.h"

namespace {

// Each call forwards to the raw operations, which keep their own global tables, so this class
// holds no state and every instance sees the same open files and searches.
class PlainFileSource final : public KitFileSource {
 public:
  KitStreamHandle Open(std::string_view path) override { return KitOpenRawFile(path); }
  int Close(KitStreamHandle stream) override { return KitCloseRawFile(stream); }
  int64_t Tell(KitStreamHandle stream) override { return KitTellRawFile(stream); }
  int Seek(KitStreamHandle stream, int64_t offset, int origin) override {
    return KitSeekRawFile(stream, offset, origin);
  }
  size_t Read(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle stream) override {
    return KitReadRawFile(destination, itemSize, itemCount, stream);
  }
  int AtEnd(KitStreamHandle stream) override { return KitRawFileAtEnd(stream); }
  // Raw opens finish within the call, so a stream is always ready.
  int IdleCheck(KitStreamHandle stream) override { return KitRawFileIdle(stream); }
  // Plain files are never archive entries.
  int IsArchive(KitStreamHandle) override { return 0; }
  KitSearchHandle FindFirst(std::string_view pattern, KitFindRecord& out) override {
    return KitRawFindFirst(pattern, out);
  }
  int FindNext(KitSearchHandle search, KitFindRecord& out) override { return KitRawFindNext(search, out); }
  int FindClose(KitSearchHandle search) override { return KitRawFindClose(search); }
};

}  // namespace

// Shared, because kit file handles hold the source they came from until they close.
std::shared_ptr<KitFileSource> KitMakePlainFileSource() { return std::make_shared<PlainFileSource>(); }
