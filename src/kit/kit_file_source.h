// The road by which every file the kit reads is found and read: the kit's
// file operations (KitOpenFile, KitGetFileSize, KitReadFile, KitFindFirst)
// and its own loaders of images, fonts, sounds and movies.
//
// A source is a table of stream operations over its own stream numbers: open,
// close, tell, seek, read, end-of-file, idle check, is-archive, and the
// three of a folder search. The default source reads plain files below the
// kit's current folder (kit/file/kit_raw_file.h); the data layer installs one
// that reads the game's archives first. The current folder itself belongs to
// the kit (KitSetCurrentFolder), not to a source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A stream of a source; 0 is never a stream.
using KitStreamHandle = uint64_t;
inline constexpr KitStreamHandle kKitNoStream = 0;
// A folder search of a source; -1 is never a search.
using KitSearchHandle = int64_t;
inline constexpr KitSearchHandle kKitNoSearch = -1;

// A local date and time, as the kit's file searches report them.
struct KitDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const KitDate&) const = default;
};

// One result of a folder search.
struct KitFindRecord {
  std::string name;  // UTF-8
  int isFolder = 0;
  int64_t size = 0;
  KitDate creationTime;
  KitDate lastWriteTime;
};

class KitFileSource {
 public:
  virtual ~KitFileSource() = default;

  // Reads the whole file. The path may use "\" or "/". False when the file
  // is missing or cannot be read; out is then empty. The default goes
  // through Open, Seek, Tell and Read.
  virtual bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out);

  // A stream on the file, or kKitNoStream when it is found nowhere.
  virtual KitStreamHandle Open(std::string_view path);
  // 0, or -1 for an unknown stream.
  virtual int Close(KitStreamHandle stream);
  // The position, or -1 for an unknown stream.
  virtual int64_t Tell(KitStreamHandle stream);
  // Origin 0 start, 1 current, 2 end. 0, or -1 on error.
  virtual int Seek(KitStreamHandle stream, int64_t offset, int origin);
  // Reads itemCount items of itemSize bytes; the result is bytes read /
  // itemSize.
  virtual size_t Read(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle stream);
  // -1 once a read met the end, else 0.
  virtual int AtEnd(KitStreamHandle stream);
  // 1 when the stream is ready to be read (always, for synchronous opens).
  virtual int IdleCheck(KitStreamHandle stream);
  // 1 when the stream reads from an archive, else 0.
  virtual int IsArchive(KitStreamHandle stream);

  // Folder search: pattern is a folder path and a last element with "*" and
  // "?". A search with the first match in out, or kKitNoSearch.
  virtual KitSearchHandle FindFirst(std::string_view pattern, KitFindRecord& out);
  // 0 with the next match, -1 at the end or for an unknown search.
  virtual int FindNext(KitSearchHandle search, KitFindRecord& out);
  // 0, or -1 for an unknown search.
  virtual int FindClose(KitSearchHandle search);
};

// The plain-file source (kit/file/kit_raw_file.h), the kit's default.
std::shared_ptr<KitFileSource> KitMakePlainFileSource();

// Installs the source; null restores the plain-file default.
void KitSetFileSource(std::shared_ptr<KitFileSource> source);
KitFileSource& KitGetFileSource();
// The installed source, kept alive by the caller (open kit file handles
// close through the source they were opened with).
std::shared_ptr<KitFileSource> KitGetFileSourceShared();
