/*
 * Implements vesk-pack, which packs a folder into an archive, lists an archive, or extracts one.
 * RunVeskPack dispatches on the first argument: --list and --extract go to ListOrExtract, and
 * everything else goes to Pack. Pack fills ArchiveWriterOptions from the flags and reads the
 * folder through ReadArchiveSourceFolder. It then builds the bytes with PackArchive and writes
 * them through a temporary file before printing a line per file. ListOrExtract opens the archive
 * with kArchiveKeyString and walks it with WalkArchive. Its visitor either prints each file's
 * sizes or writes files under the target. Every failure ends with 1 and a message on err.
 */
#include "vesk_pack/vesk_pack.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "builder/archive_folder_source.h"
#include "builder/archive_writer.h"
#include "data/archive/archive_key_strings.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_stream.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: vesk-pack [--no-key] [--raw-header] [--generation 0|300|314] [--span N] [--store]\n"
    "                 [--code-page 932|65001] [--time 0] <folder> [<archive>]\n"
    "       vesk-pack --list <archive>\n"
    "       vesk-pack --extract <archive> <folder>\n";

// The check that used equals the text's size rejects trailing text such as "300x". Out-of-range or
// non-numeric text makes std::stoll throw, which turns into false. For example, "314" with range 0
// to 314 gives true.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  try {
    size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= low && value <= high;
  } catch (...) {
    return false;
  }
}

// The bytes go to path + ".tmp" first and are renamed over path only after the write succeeded. A
// failed write therefore leaves an existing archive at path as it was. The inner scope closes the
// stream before the rename.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "\"" + path + "\": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = "\"" + path + "\": cannot be written (" + ec.message() + ")";
    return false;
  }
  return true;
}

// Options apply in argument order, so a repeated option keeps its last value.
int Pack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ArchiveWriterOptions options;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The option's argument is consumed only when it parses and is in range; otherwise the caller
    // reports a usage error.
    auto value = [&](long long low, long long high, long long& v) {
      if (i + 1 >= args.size() || !ParseNumber(args[i + 1], low, high, v)) return false;
      ++i;
      return true;
    };
    long long v = 0;
    if (a == "--no-key") {
      options.noKey = true;
    } else if (a == "--raw-header") {
      options.rawHeaderBlock = true;
    } else if (a == "--store") {
      options.form = ArchiveForm::kStored;
    } else if (a == "--generation") {
      // The range check admits 0 to 314, and the second test then keeps only the three accepted
      // generations.
      if (!value(0, 314, v) || (v != 0 && v != 300 && v != 314)) {
        err << "vesk-pack: --generation takes 0, 300 or 314\n";
        return 1;
      }
      options.generation = static_cast<uint16_t>(v);
    } else if (a == "--span") {
      if (!value(1, 255, v)) {
        err << "vesk-pack: --span takes 1 to 255 (KiB; 255 = the whole stream)\n";
        return 1;
      }
      options.span = static_cast<uint8_t>(v);
    } else if (a == "--code-page") {
      if (!value(932, 65001, v) || (v != 932 && v != 65001)) {
        err << "vesk-pack: --code-page takes 932 or 65001\n";
        return 1;
      }
      options.codePage = static_cast<uint32_t>(v);
    } else if (a == "--time") {
      if (!value(0, 0, v)) {
        err << "vesk-pack: --time takes 0\n";
        return 1;
      }
      options.zeroTimes = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      err << "vesk-pack: unknown option " << a << "\n" << kUsage;
      return 1;
    } else {
      positional.push_back(a);
    }
  }
  // The folder is required, and the archive path is optional.
  if (positional.empty() || positional.size() > 2) {
    err << kUsage;
    return 1;
  }
  std::string folder = positional[0];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes were trimmed so that "game/" yields "game.vesk" rather than "game/.vesk". A
  // lone "/" is kept.
  const std::string archivePath = positional.size() > 1 ? positional[1] : folder + ".vesk";

  std::vector<ArchiveSourceFile> files;
  std::vector<std::string> warnings;
  std::string error;
  if (!ReadArchiveSourceFolder(folder, files, warnings, error)) {
    err << "vesk-pack: " << error << "\n";
    return 1;
  }
  // Warnings print even if packing then fails.
  for (const std::string& w : warnings) err << "vesk-pack: warning: " << w << "\n";
  ArchivePackResult packed = PackArchive(files, options);
  if (!packed.ok) {
    err << "vesk-pack: " << packed.error << "\n";
    return 1;
  }
  if (!WriteFileAtomically(archivePath, packed.bytes, error)) {
    err << "vesk-pack: " << error << "\n";
    return 1;
  }
  uint64_t total = 0;
  uint64_t totalStored = 0;
  size_t count = 0;
  // Folder entries are skipped. Each file prints its path, size, stored size and form, and the
  // totals count files only.
  for (const ArchivePackedFile& f : packed.files) {
    if (f.isFolder) continue;
    out << f.path << " " << f.size << " " << f.storedSize << " " << f.form << "\n";
    total += f.size;
    totalStored += f.storedSize;
    ++count;
  }
  out << "total: " << count << " files, " << total << " bytes, " << totalStored << " stored, archive "
      << packed.bytes.size() << " bytes -> " << archivePath << "\n";
  return 0;
}

// Visits every file of the archive, depth first, in table order. The
// visitor gets the UTF-8 path with "/" and the path in the archive's code
// page. False when a name could leave the folder it is extracted into.
bool WalkArchive(Archive& archive, const std::string& folderInArchive, const std::string& folderUtf8, int depth,
                 const std::function<bool(const std::string&, const std::string&)>& visit, std::string& error) {
  // Depth counts from 0 at the root, and a walk deeper than kArchiveMaxFolderDepth fails.
  if (depth > kArchiveMaxFolderDepth) {
    error = "folders nested too deep";
    return false;
  }
  std::vector<ArchiveSearchResult> entries;
  ArchiveSearch search;
  ArchiveSearchResult result;
  // The whole listing is gathered before any recursion, so a subfolder's search starts only after
  // this folder's search is finished.
  for (int r = ArchiveFindFirst(archive, folderInArchive + "*", search, result); r == 0;
       r = ArchiveFindNext(search, result)) {
    // The listing's own "." and ".." are folders; a file of such a name is
    // refused below.
    if (result.isFolder && (result.storedName == "." || result.storedName == "..")) continue;
    entries.push_back(result);
  }
  for (const ArchiveSearchResult& e : entries) {
    // A refused name stops the whole walk, and the entries after it are not visited.
    const std::string utf8 = folderUtf8 + e.name;
    // The UTF-8 name is what becomes a path here. The stored name may hold a
    // 0x5C byte as the second half of a double-byte character, which the
    // reader never takes for a separator.
    if (e.name.empty() || e.name == "." || e.name == ".." || e.name.find('/') != std::string::npos ||
        e.name.find('\\') != std::string::npos) {
      error = "entry \"" + utf8 + "\" would leave the folder";
      return false;
    }
    // The archive path is built from stored names and the output path from UTF-8 names. A folder
    // is visited before its contents, with "/" appended so that the visitor can tell it is a
    // folder.
    const std::string inner = folderInArchive + e.storedName;
    if (e.isFolder) {
      if (!visit(utf8 + "/", inner + "/")) return false;
      if (!WalkArchive(archive, inner + "/", utf8 + "/", depth + 1, visit, error)) return false;
    } else if (!visit(utf8, inner)) {
      return false;
    }
  }
  return true;
}

// A null target means listing, and a non-null target means extracting into that folder.
int ListOrExtract(const std::string& archivePath, const std::string* target, std::ostream& out, std::ostream& err) {
  Archive archive;
  if (ArchiveOpenFromFile(archive, archivePath, kArchiveKeyString) != 0) {
    err << "vesk-pack: " << archive.error << "\n";
    return 1;
  }
  std::string error;
  bool ok = WalkArchive(
      archive, "", "", 0,
      [&](const std::string& utf8, const std::string& inner) {
        // WalkArchive marks folders with a trailing "/".
        const bool isFolder = !utf8.empty() && utf8.back() == '/';
        if (target) {
          // WalkArchive has already refused names with separators, ".", ".." or no text, so each
          // part stays below target.
          fs::path path = fs::path(*target) / fs::path(utf8);
          std::error_code ec;
          if (isFolder) {
            fs::create_directories(path, ec);
            if (ec) error = "\"" + path.string() + "\": " + ec.message();
            return !ec;
          }
          // This call's error is not checked. If the folder is missing, the file stream cannot
          // open, and the check after the loop reports it.
          fs::create_directories(path.parent_path(), ec);
          ArchiveStream stream;
          if (ArchiveStreamOpen(stream, archive, inner, false) != 0) {
            error = archive.error.empty() ? "\"" + utf8 + "\": cannot be opened" : archive.error;
            return false;
          }
          std::ofstream file(path, std::ios::binary | std::ios::trunc);
          // The entry is copied in 64 KiB pieces until a read returns 0; a negative read is a
          // failure.
          std::vector<uint8_t> buffer(1 << 16);
          for (;;) {
            int64_t n = ArchiveStreamRead(stream, buffer.data(), buffer.size());
            if (n < 0) {
              error = "\"" + utf8 + "\": cannot be read from " + archivePath;
              return false;
            }
            if (n == 0) break;
            file.write(reinterpret_cast<const char*>(buffer.data()), n);
          }
          if (!file) {
            error = "\"" + path.string() + "\": cannot be written";
            return false;
          }
          return true;
        }
        if (isFolder) return true;
        // Listing looks the file up by its archive path to get its data size, stored length and
        // form name.
        std::optional<ArchiveEntryRef> ref = ArchiveFindFileEntry(archive, inner);
        if (!ref) {
          error = "\"" + utf8 + "\": cannot be found";
          return false;
        }
        ArchiveStorage storage;
        ArchiveDescribeStorage(ref->entry, archive.header.huffmanSpan, storage);
        out << utf8 << " " << ref->entry.dataSize << " " << storage.storedLength << " "
            << ArchiveFormName(ref->entry, archive.header.huffmanSpan) << "\n";
        return true;
      },
      error);
  // The archive is closed on both success and failure of the walk.
  ArchiveClose(archive);
  if (!ok) {
    err << "vesk-pack: " << archivePath << ": " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// --list and --extract are recognised only as the first argument and need exactly one or two
// arguments after them. Anything else is treated as a pack run.
int RunVeskPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && args[0] == "--list") {
    if (args.size() != 2) {
      err << kUsage;
      return 1;
    }
    return ListOrExtract(args[1], nullptr, out, err);
  }
  if (!args.empty() && args[0] == "--extract") {
    if (args.size() != 3) {
      err << kUsage;
      return 1;
    }
    return ListOrExtract(args[1], &args[2], out, err);
  }
  return Pack(args, out, err);
}

const char* VeskPackUsage() { return kUsage; }
