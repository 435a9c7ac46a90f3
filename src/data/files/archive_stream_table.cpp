/*
 * Wraps the archive layer's path functions as a kit file source and chooses which source is
 * installed. ArchiveSelectStreamTable with null installs DefaultSource, which is the layer's
 * source while archives are on and the kit's plain source while they are off.
 * ArchiveIsDefaultStreamTable compares the installed source with that same choice.
 */
#include "data/files/archive_stream_table.h"

#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"

namespace {

class ArchiveLayerSource final : public KitFileSource {
 public:
  KitStreamHandle Open(std::string_view path) override { return ArchivePathOpen(path); }
  int Close(KitStreamHandle stream) override { return ArchivePathClose(stream); }
  int64_t Tell(KitStreamHandle stream) override { return ArchivePathTell(stream); }
  int Seek(KitStreamHandle stream, int64_t offset, int origin) override {
    return ArchivePathSeek(stream, offset, origin);
  }
  size_t Read(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle stream) override {
    return ArchivePathRead(destination, itemSize, itemCount, stream);
  }
  int AtEnd(KitStreamHandle stream) override { return ArchivePathEof(stream); }
  int IdleCheck(KitStreamHandle stream) override { return ArchivePathIdleCheck(stream); }
  int IsArchive(KitStreamHandle stream) override { return ArchivePathIsArchive(stream); }
  KitSearchHandle FindFirst(std::string_view pattern, KitFindRecord& out) override {
    return ArchivePathFindFirst(pattern, out);
  }
  int FindNext(KitSearchHandle search, KitFindRecord& out) override { return ArchivePathFindNext(search, out); }
  int FindClose(KitSearchHandle search) override { return ArchivePathFindClose(search); }
};

std::shared_ptr<KitFileSource> PlainSource() {
  // Both sources are function-local statics, so each call returns the same object; the pointer
  // comparison in ArchiveIsDefaultStreamTable depends on that.
  static const std::shared_ptr<KitFileSource> source = KitMakePlainFileSource();
  return source;
}

std::shared_ptr<KitFileSource> DefaultSource() {
  return ArchiveIsEnabled() ? ArchiveLayerFileSource() : PlainSource();
}

}  // namespace

std::shared_ptr<KitFileSource> ArchiveLayerFileSource() {
  static const std::shared_ptr<KitFileSource> source = std::make_shared<ArchiveLayerSource>();
  return source;
}

void ArchiveSelectStreamTable(std::shared_ptr<KitFileSource> table) {
  KitSetFileSource(table ? std::move(table) : DefaultSource());
}

// Compares pointers, not behaviour: a separately made source that acts the same is not counted as
// the default.
int ArchiveIsDefaultStreamTable() { return KitGetFileSourceShared() == DefaultSource() ? 1 : 0; }
