/*
 * Wraps the installed file source's streams and folder searches in kit handles of kind kFile. Each
 * open or search takes the source installed at that moment and stores it in its handle object, so
 * later reads, seeks and closes reach that same source even after another is installed. Lookups
 * cast the kFile entry to the expected object type, so a search handle given to a read counts as
 * unknown. Removing a handle releases its object, whose destructor closes the stream or ends the
 * search.
 */
#include "kit/file/kit_file.h"

#include <memory>

#include "kit/kit_handles.h"

namespace {

// A kit handle on an open stream; closes it through the source it came from,
// even after another source has been installed.
struct KitFileObject final : KitObject {
  KitFileObject(std::shared_ptr<KitFileSource> s, KitStreamHandle h) : source(std::move(s)), stream(h) {}
  // The shared pointer keeps the source alive for as long as any of its streams is open.
  ~KitFileObject() override { source->Close(stream); }
  std::shared_ptr<KitFileSource> source;
  KitStreamHandle stream;
};

// A kit handle on a folder search.
struct KitSearchObject final : KitObject {
  KitSearchObject(std::shared_ptr<KitFileSource> s, KitSearchHandle h) : source(std::move(s)), search(h) {}
  ~KitSearchObject() override { source->FindClose(search); }
  std::shared_ptr<KitFileSource> source;
  KitSearchHandle search;
};

// Files and searches share the kind kFile; the object tells them apart.
template <class T>
T* FindFileObject(int handle) {
  // The cast gives null both for an unknown handle and for a handle of the other object type.
  return dynamic_cast<T*>(KitHandles().Find(KitHandleKind::kFile, handle));
}

}  // namespace

int KitOpenFile(std::string_view path, int) {
  std::shared_ptr<KitFileSource> source = KitGetFileSourceShared();
  KitStreamHandle stream = source->Open(path);
  if (stream == kKitNoStream) return 0;
  int handle = KitHandles().Add(KitHandleKind::kFile, std::make_unique<KitFileObject>(source, stream));
  return handle > 0 ? handle : 0;  // the object closed its stream when refused
}

int64_t KitGetFileSize(std::string_view path) {
  std::shared_ptr<KitFileSource> source = KitGetFileSourceShared();
  KitStreamHandle stream = source->Open(path);
  if (stream == kKitNoStream) return -1;
  // Seeking to offset 0 from the end (origin 2) puts the position at the byte count, which Tell
  // then reports; the stream never gets a handle and is closed here directly.
  int64_t size = source->Seek(stream, 0, 2) == 0 ? source->Tell(stream) : -1;
  source->Close(stream);
  return size;
}

size_t KitReadFile(void* buffer, size_t count, int file) {
  KitFileObject* object = FindFileObject<KitFileObject>(file);
  if (!object || !buffer) return 0;
  // Item size 1, so the count returned is in bytes.
  return object->source->Read(buffer, 1, count, object->stream);
}

int KitSeekFile(int file, int64_t offset, int origin) {
  KitFileObject* object = FindFileObject<KitFileObject>(file);
  return object ? object->source->Seek(object->stream, offset, origin) : -1;
}

int64_t KitTellFile(int file) {
  KitFileObject* object = FindFileObject<KitFileObject>(file);
  return object ? object->source->Tell(object->stream) : -1;
}

int KitFileAtEnd(int file) {
  KitFileObject* object = FindFileObject<KitFileObject>(file);
  return object ? object->source->AtEnd(object->stream) : -1;
}

int KitFindFirst(std::string_view pattern, KitFindRecord* record) {
  if (!record) return -1;
  std::shared_ptr<KitFileSource> source = KitGetFileSourceShared();
  KitSearchHandle search = source->FindFirst(pattern, *record);
  if (search == kKitNoSearch) return -1;
  int handle = KitHandles().Add(KitHandleKind::kFile, std::make_unique<KitSearchObject>(source, search));
  // A refused handle gives -1 here, where KitOpenFile gives 0.
  return handle > 0 ? handle : -1;
}

int KitFindNext(int search, KitFindRecord* record) {
  KitSearchObject* object = FindFileObject<KitSearchObject>(search);
  if (!object || !record) return -1;
  return object->source->FindNext(object->search, *record);
}

int KitFindClose(int search) {
  if (!FindFileObject<KitSearchObject>(search)) return -1;
  // Removal releases the object, and its destructor calls FindClose on the source.
  KitHandles().Remove(search);
  return 0;
}
