// Writes .vesk archives: from files in memory (tests, fuzz corpora,
// benchmarks) or from a folder tree (vesk-pack).
//
// Layout: the 64-byte header; the data area from offset 64, files in table
// order; the header block last. The file table holds the root's own entry,
// then each folder's entries together, sorted by name without regard to ASCII
// case; folders are laid out breadth first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/archive/archive_format.h"
#include "data/archive/archive_key_strings.h"

// How a file's contents are stored. kAuto tries stored, LZ, Huffman and LZ +
// Huffman and keeps the smallest stored length (on a tie the form cheaper to
// decode, in that order).
enum class ArchiveForm { kAuto, kStored, kLz, kHuffman, kLzHuffman };

struct ArchiveWriterOptions {
  std::string keyString = kArchiveKeyString;
  bool noKey = false;
  bool rawHeaderBlock = false;
  uint16_t generation = 0;
  uint8_t span = kArchiveSpanWhole;       // Huffman span in KiB; 255 = whole stream
  uint32_t codePage = kArchiveCodePageUtf8;  // names are converted to it from UTF-8
  bool zeroTimes = false;
  ArchiveForm form = ArchiveForm::kAuto;  // for files that do not name their own
};

struct ArchiveSourceFile {
  std::string path;  // UTF-8, "/" between elements
  std::vector<uint8_t> bytes;
  bool isFolder = false;  // folders are also implied by the files' paths
  uint64_t time = 0;      // Windows file time: creation, access and write time
  ArchiveForm form = ArchiveForm::kAuto;  // kAuto: the options' form
};

struct ArchivePackedFile {
  std::string path;
  bool isFolder = false;
  uint64_t size = 0;
  uint64_t storedSize = 0;
  std::string form;  // as ArchiveFormName gives it
};

struct ArchivePackResult {
  bool ok = false;
  std::string error;  // names the file and the problem
  std::vector<uint8_t> bytes;
  std::vector<ArchivePackedFile> files;  // in table order
};

ArchivePackResult PackArchive(const std::vector<ArchiveSourceFile>& files, const ArchiveWriterOptions& options);

// A file's contents in one form, as stored (before keying).
struct ArchiveEncodedFile {
  std::vector<uint8_t> stored;
  uint64_t lzSize = kArchiveNone;
  uint64_t huffmanSize = kArchiveNone;
};
// Encodes contents in a form (kAuto picks as above). Forms that cannot hold
// the input (LZ of 2 GiB and more) fall back to stored.
ArchiveEncodedFile EncodeArchiveFile(const std::vector<uint8_t>& contents, ArchiveForm form, uint8_t span);
