/*
 * Builds a complete archive in memory from a list of source files. The names are first built into
 * a tree, with each name converted to the archive's code page and checked for case clashes,
 * illegal parts and file/folder conflicts. The tree is then laid out breadth-first, with each
 * folder's children sorted by upper-cased name, which gives the order of the name table, the file
 * table and the directory table. File data is encoded by EncodeArchiveFile and keyed per file. The
 * tables form one block that is optionally LZ- and Huffman-compressed and keyed, then placed after
 * a fixed header and the data.
 */
#include "builder/archive_writer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "builder/byte_writer.h"
#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_key.h"
#include "data/archive/archive_names.h"
#include "platform/text/code_page_conversion.h"

namespace {

// entryOffset and directoryOffset are filled in by the layout pass. namePosition is filled in
// while writing names, and parent is used to walk back to the root when building a file's key.
struct Node {
  std::string path;       // UTF-8, for messages and listings
  std::string name;       // in the archive's code page
  std::string upper;      // upper-cased name, the sort and key name
  bool isFolder = false;
  const ArchiveSourceFile* source = nullptr;
  uint64_t time = 0;
  std::vector<std::unique_ptr<Node>> children;
  // Layout
  uint64_t entryOffset = 0;      // in the file table
  uint64_t directoryOffset = 0;  // folders
  uint64_t namePosition = 0;
  Node* parent = nullptr;
};

// Both separators split, and empty parts are dropped: "a//b\\c/" gives {"a","b","c"}, while "" or
// "/" gives nothing.
std::vector<std::string> SplitUtf8Path(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Each entry holds a unit count, then a 16-bit byte sum of the upper-cased name, then both names,
// each zero-padded to units × 4 bytes. Worked: a 7-byte name gives 2 units (8 bytes, 1 pad), while
// an 8-byte name gives 3 units (12 bytes, 4 pad), so a zero byte always follows.
void AppendNameEntry(ByteWriter& names, const Node& node) {
  const size_t units = node.name.size() / 4 + 1;
  uint16_t parity = 0;
  for (char c : node.upper) parity = static_cast<uint16_t>(parity + static_cast<uint8_t>(c));
  names.U16(static_cast<uint16_t>(units));
  names.U16(parity);
  names.Text(node.upper);
  names.Zeros(units * 4 - node.upper.size());
  names.Text(node.name);
  names.Zeros(units * 4 - node.name.size());
}

// Nine 64-bit fields, with the one time value written into all three time slots.
void AppendFileEntry(ByteWriter& table, uint64_t namePosition, uint64_t attributes, uint64_t time,
                     uint64_t dataPosition, uint64_t size, uint64_t lzSize, uint64_t huffmanSize) {
  table.U64(namePosition);
  table.U64(attributes);
  table.U64(time);
  table.U64(time);
  table.U64(time);
  table.U64(dataPosition);
  table.U64(size);
  table.U64(lzSize);
  table.U64(huffmanSize);
}

// Huffman-codes T whole, or only its two ends of span K with the middle
// after the stream as it is.
void HuffmanStage(const std::vector<uint8_t>& coded, uint8_t span, ArchiveEncodedFile& out) {
  // Worked: with span 4, k is 4 × kArchiveSpanUnit. Contents longer than 2k have only their first
  // and last k bytes Huffman-coded, as one stream, and the untouched middle is appended after it.
  // huffmanSize records only the coded part's length.
  const uint64_t k = uint64_t{span} * kArchiveSpanUnit;
  if (span == kArchiveSpanWhole || coded.size() <= 2 * k) {
    out.stored = HuffmanEncode(coded);
    out.huffmanSize = out.stored.size();
    return;
  }
  std::vector<uint8_t> ends(coded.begin(), coded.begin() + static_cast<ptrdiff_t>(k));
  ends.insert(ends.end(), coded.end() - static_cast<ptrdiff_t>(k), coded.end());
  out.stored = HuffmanEncode(ends);
  out.huffmanSize = out.stored.size();
  out.stored.insert(out.stored.end(), coded.begin() + static_cast<ptrdiff_t>(k),
                    coded.end() - static_cast<ptrdiff_t>(k));
}

}  // namespace

// Empty contents and the stored form come back as a plain copy, with no LZ or Huffman stage.
ArchiveEncodedFile EncodeArchiveFile(const std::vector<uint8_t>& contents, ArchiveForm form, uint8_t span) {
  ArchiveEncodedFile stored;
  stored.stored = contents;
  if (contents.empty() || form == ArchiveForm::kStored) return stored;
  // LZ is only tried below the encoder's input limit. Beyond it, the forced LZ forms fall back to
  // stored and automatic choice skips them.
  const bool lzFits = contents.size() < kLzEncoderMaxInput;
  std::vector<uint8_t> lz;
  // The LZ output is computed once and shared by the LZ-only and LZ-plus-Huffman candidates. It is
  // not computed when Huffman alone is forced.
  if (lzFits && form != ArchiveForm::kHuffman) lz = LzEncode(contents);
  auto makeLz = [&]() {
    ArchiveEncodedFile f;
    f.stored = lz;
    f.lzSize = lz.size();
    return f;
  };
  auto makeHuffman = [&]() {
    ArchiveEncodedFile f;
    HuffmanStage(contents, span, f);
    return f;
  };
  auto makeBoth = [&]() {
    ArchiveEncodedFile f;
    HuffmanStage(lz, span, f);
    f.lzSize = lz.size();
    return f;
  };
  switch (form) {
    case ArchiveForm::kLz:
      return lzFits ? makeLz() : stored;
    case ArchiveForm::kHuffman:
      return makeHuffman();
    case ArchiveForm::kLzHuffman:
      return lzFits ? makeBoth() : stored;
    default:
      break;
  }
  // In the order cheapest to decode first, so a tie keeps the cheaper form.
  std::vector<ArchiveEncodedFile> candidates;
  candidates.push_back(std::move(stored));
  if (lzFits) candidates.push_back(makeLz());
  candidates.push_back(makeHuffman());
  if (lzFits) candidates.push_back(makeBoth());
  size_t best = 0;
  // The strict comparison keeps the earlier candidate on a tie.
  for (size_t i = 1; i < candidates.size(); ++i) {
    if (candidates[i].stored.size() < candidates[best].stored.size()) best = i;
  }
  return std::move(candidates[best]);
}

ArchivePackResult PackArchive(const std::vector<ArchiveSourceFile>& files, const ArchiveWriterOptions& options) {
  ArchivePackResult result;
  const uint32_t codePage = options.codePage;
  // Each failure replaces the whole result, so a failed pack carries only the error and none of
  // the partial listing.
  auto fail = [&](std::string message) {
    result = ArchivePackResult{};
    result.error = std::move(message);
    return result;
  };

  // The tree of names, each converted to the archive's code page.
  Node root;
  root.isFolder = true;
  for (const ArchiveSourceFile& file : files) {
    std::vector<std::string> parts = SplitUtf8Path(file.path);
    // An empty path is the root folder itself and is ignored, but a file with no name is an error.
    if (parts.empty()) {
      if (file.isFolder) continue;
      return fail("\"" + file.path + "\": a file needs a name");
    }
    Node* at = &root;
    std::string soFar;
    for (size_t i = 0; i < parts.size(); ++i) {
      const bool last = i + 1 == parts.size();
      soFar += (soFar.empty() ? "" : "/") + parts[i];
      if (parts[i] == "." || parts[i] == "..") return fail("\"" + file.path + "\": \".\" and \"..\" cannot be names");
      bool lossy = false;
      // For UTF-8 archives the bytes are kept as they are. Other code pages are converted, and any
      // character without a form there makes the conversion lossy and the pack fails.
      std::string name = codePage == kArchiveCodePageUtf8
                             ? parts[i]
                             : PlatformUtf8ToCodePage(parts[i], static_cast<int>(codePage), &lossy);
      if (lossy) {
        return fail("\"" + soFar + "\": the name cannot be written in code page " + std::to_string(codePage));
      }
      if (name.find('\0') != std::string::npos) return fail("\"" + soFar + "\": a name holds a zero byte");
      // The unit count is stored in 16 bits, so the longest name is 65534 × 4 + 3 = 262139 bytes.
      if (name.size() / 4 + 1 > 0xFFFF) return fail("\"" + soFar + "\": the name is too long");
      std::string upper = ArchiveUpperCaseName(name, codePage);
      Node* found = nullptr;
      // Matching on upper-cased names catches case-only clashes, such as File.txt and FILE.txt. An
      // exact match reuses the existing node.
      for (auto& child : at->children) {
        if (child->upper != upper) continue;
        if (child->name != name) {
          return fail("\"" + child->path + "\" and \"" + soFar +
                      "\": two names in one folder differ only in letter case");
        }
        found = child.get();
      }
      const bool wantFolder = !last || file.isFolder;
      if (found) {
        // A folder may be met again, through a later file's path or its own folder record, and its
        // time is then updated. A file met twice, or a file/folder mismatch, fails.
        if (found->isFolder != wantFolder || (last && !wantFolder)) {
          return fail("\"" + soFar + "\": named twice, or both as a file and as a folder");
        }
        if (last) found->time = file.time;
        at = found;
        continue;
      }
      auto node = std::make_unique<Node>();
      node->path = soFar;
      node->name = std::move(name);
      node->upper = std::move(upper);
      node->isFolder = wantFolder;
      node->parent = at;
      if (last) {
        node->time = file.time;
        // source points into the caller's vector, which outlives this call, so the bytes are not
        // copied into the tree.
        if (!wantFolder) node->source = &file;
      }
      at->children.push_back(std::move(node));
      at = at->children.back().get();
    }
  }

  // Breadth-first layout: each folder's entries together, sorted.
  std::vector<Node*> folders{&root};
  std::vector<Node*> order;  // file-table order after the root
  uint64_t nextEntry = kArchiveFileEntrySize;
  // Iterating by index is needed because folders grows inside the loop. Children get consecutive
  // file-table entries after the root's entry at 0, so each folder's children sit together.
  for (size_t f = 0; f < folders.size(); ++f) {
    Node* folder = folders[f];
    std::sort(folder->children.begin(), folder->children.end(),
              [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) { return a->upper < b->upper; });
    for (auto& child : folder->children) {
      child->entryOffset = nextEntry;
      nextEntry += kArchiveFileEntrySize;
      order.push_back(child.get());
      if (child->isFolder) {
        // A folder's directory offset is its position in the breadth-first list, and the root
        // takes slot 0.
        child->directoryOffset = folders.size() * kArchiveDirectoryEntrySize;
        folders.push_back(child.get());
      }
    }
  }
  (void)nextEntry;

  ByteWriter names;
  // The root's name comes first at position 0, which matches the name position written for its
  // file entry.
  AppendNameEntry(names, root);
  for (Node* node : order) {
    node->namePosition = names.Size();
    AppendNameEntry(names, *node);
  }

  // File data in table order, each keyed with its own key from phase S.
  const ArchiveKey baseKey = ArchiveMakeKey(ArchiveEffectiveKeyString(options.keyString.c_str()));
  const std::string keyString(ArchiveEffectiveKeyString(options.keyString.c_str()));
  ByteWriter data;
  ByteWriter table;
  AppendFileEntry(table, 0, kArchiveAttributeFolder, 0, 0, 0, kArchiveNone, kArchiveNone);
  for (Node* node : order) {
    const uint64_t time = options.zeroTimes ? 0 : node->time;
    if (node->isFolder) {
      AppendFileEntry(table, node->namePosition, kArchiveAttributeFolder, time, node->directoryOffset, 0, kArchiveNone,
                      kArchiveNone);
      result.files.push_back(ArchivePackedFile{node->path, true, 0, 0, ""});
      continue;
    }
    const std::vector<uint8_t>& contents = node->source->bytes;
    ArchiveForm form = node->source->form == ArchiveForm::kAuto ? options.form : node->source->form;
    ArchiveEncodedFile encoded = EncodeArchiveFile(contents, form, options.span);
    // Unkeyed archives and empty files are stored without keying.
    if (!options.noKey && !contents.empty()) {
      std::string source = keyString;
      for (Node* n = node; n != &root; n = n->parent) source += n->upper;
      if (source.size() > kArchiveKeySourceMax) source.resize(kArchiveKeySourceMax);
      ArchiveApplyKey(encoded.stored.data(), encoded.stored.size(), contents.size(), ArchiveMakeKey(source));
    }
    // This entry exists only to obtain the form name for the listing and is never written.
    ArchiveFileEntry entry;
    entry.dataSize = contents.size();
    entry.lzSize = encoded.lzSize;
    entry.huffmanSize = encoded.huffmanSize;
    // The data position is relative to the start of the data area, taken before this file's bytes
    // are appended.
    AppendFileEntry(table, node->namePosition, kArchiveAttributeFile, time, data.Size(), contents.size(),
                    encoded.lzSize, encoded.huffmanSize);
    result.files.push_back(ArchivePackedFile{node->path, false, contents.size(), encoded.stored.size(),
                                             std::string(ArchiveFormName(entry, options.span))});
    data.Bytes(encoded.stored);
  }

  ByteWriter directories;
  for (Node* folder : folders) {
    // Each directory record holds its own file entry, its parent's directory offset (none for the
    // root), its child count and its first child's entry. Because children are contiguous, that
    // covers all of them.
    directories.U64(folder == &root ? 0 : folder->entryOffset);
    directories.U64(folder == &root ? kArchiveNone : folder->parent->directoryOffset);
    directories.U64(folder->children.size());
    directories.U64(folder->children.empty() ? 0 : folder->children.front()->entryOffset);
  }

  std::vector<uint8_t> block = names.Take();
  const uint64_t fileTableOffset = block.size();
  block.insert(block.end(), table.Data().begin(), table.Data().end());
  const uint64_t directoryTableOffset = block.size();
  block.insert(block.end(), directories.Data().begin(), directories.Data().end());
  // The header records the block size in 32 bits.
  if (block.size() > 0xFFFFFFFFu) return fail("the archive's tables exceed 4 GiB");

  std::vector<uint8_t> storedBlock;
  if (options.rawHeaderBlock) {
    storedBlock = block;
  } else {
    storedBlock = HuffmanEncode(LzEncode(block));
  }
  // The table block is keyed from offset 0 with the base key.
  if (!options.noKey) ArchiveApplyKey(storedBlock.data(), storedBlock.size(), 0, baseKey);

  uint32_t flags = static_cast<uint32_t>(options.generation) << kArchiveGenerationShift;
  if (options.noKey) flags |= kArchiveFlagNoKey;
  if (options.rawHeaderBlock) flags |= kArchiveFlagRawHeaderBlock;
  ByteWriter out;
  // The data starts right after the fixed header, and the block starts where the data ends. The
  // table offsets are measured within the block, and the header size is recorded as given by the
  // block size before compression.
  out.U16(kArchiveMagic);
  out.U16(kArchiveVersion);
  out.U32(static_cast<uint32_t>(block.size()));
  out.U64(kArchiveHeaderSize);
  out.U64(kArchiveHeaderSize + data.Size());
  out.U64(fileTableOffset);
  out.U64(directoryTableOffset);
  out.U32(codePage);
  out.U32(flags);
  out.U8(options.span);
  out.Zeros(kArchiveHeaderSize - out.Size());
  out.Bytes(data.Data());
  out.Bytes(storedBlock);
  result.bytes = out.Take();
  result.ok = true;
  return result;
}
