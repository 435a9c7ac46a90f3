// Code-page conversion through glibc's iconv.
//
// iconv stops at the first byte it cannot convert; the loops below step over
// such input themselves and insert the replacement Windows would produce, so
// no text is ever dropped silently. Every conversion goes through UTF-16.
#include "platform/text/code_page_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

constexpr char16_t kUndecodable = 0x30FB;  // "・", the double-byte default
constexpr char kUnencodable = '?';
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

enum class Direction { kToUtf16, kFromUtf16 };

// 0 (the ANSI code page) and every number we do not know read as 932.
int NormalizeCodePage(int codePage) {
  switch (codePage) {
    case kCodePageJapanese:
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese:
    case kCodePageWestern:
    case kCodePageUtf8:
      return codePage;
    default:
      return kCodePageJapanese;
  }
}

// The Windows code page names; never "SHIFT_JIS" (it turns 0x5C into a yen
// sign) nor plain "BIG5".
const char* IconvName(int codePage) {
  switch (codePage) {
    case kCodePageSimplifiedChinese: return "CP936";
    case kCodePageKorean: return "CP949";
    case kCodePageTraditionalChinese: return "CP950";
    case kCodePageWestern: return "CP1252";
    default: return "CP932";
  }
}

// Lead and trail byte ranges of the double-byte code pages, used to decide
// whether an undecodable position is one character of two bytes or a stray
// single byte.
bool IsLeadByte(int codePage, uint8_t b) {
  switch (codePage) {
    case kCodePageJapanese: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case kCodePageSimplifiedChinese:
    case kCodePageKorean:
    case kCodePageTraditionalChinese: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

bool IsTrailByte(int codePage, uint8_t b) {
  switch (codePage) {
    case kCodePageJapanese: return b >= 0x40 && b <= 0xFC && b != 0x7F;
    case kCodePageSimplifiedChinese: return b >= 0x40 && b <= 0xFE && b != 0x7F;
    case kCodePageKorean:
      return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case kCodePageTraditionalChinese: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    default: return false;
  }
}

// The five bytes Windows code page 1252 leaves unassigned; Windows passes
// them through as the C1 control of the same value, glibc refuses them.
bool IsWesternUnassigned(uint8_t b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// The single bytes Windows code page 932 maps outside its JIS tables: 0x80
// passes through as the C1 control U+0080, 0xA0 and 0xFD-0xFF stand for
// private-use characters. glibc refuses them both ways, so they are mapped
// here, and a text holding them survives a load and a save byte for byte.
struct JapaneseSingleByte {
  uint8_t byte;
  char16_t unit;
};
constexpr JapaneseSingleByte kJapaneseSingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};

// The unit of one of those bytes, or 0.
char16_t JapaneseSingleByteUnit(uint8_t b) {
  for (const JapaneseSingleByte& entry : kJapaneseSingleBytes) {
    if (entry.byte == b) return entry.unit;
  }
  return 0;
}

// The byte of one of those units, or 0.
uint8_t JapaneseSingleByteOf(char16_t c) {
  for (const JapaneseSingleByte& entry : kJapaneseSingleBytes) {
    if (entry.unit == c) return entry.byte;
  }
  return 0;
}

// One iconv descriptor per code page and direction, per thread: a
// descriptor carries conversion state and must never be shared.
class ThreadDescriptors {
 public:
  ThreadDescriptors() = default;
  ThreadDescriptors(const ThreadDescriptors&) = delete;
  ThreadDescriptors& operator=(const ThreadDescriptors&) = delete;
  ~ThreadDescriptors() {
    for (const Entry& entry : entries_) {
      if (entry.descriptor != kNoDescriptor) iconv_close(entry.descriptor);
    }
  }

  // The descriptor in its initial state, or kNoDescriptor when iconv lacks
  // the code page.
  iconv_t Get(int codePage, Direction direction) {
    for (const Entry& entry : entries_) {
      if (entry.codePage == codePage && entry.direction == direction) {
        if (entry.descriptor != kNoDescriptor) {
          iconv(entry.descriptor, nullptr, nullptr, nullptr, nullptr);
        }
        return entry.descriptor;
      }
    }
    const char* name = IconvName(codePage);
    iconv_t descriptor = direction == Direction::kToUtf16 ? iconv_open("UTF-16LE", name)
                                                          : iconv_open(name, "UTF-16LE");
    entries_.push_back(Entry{codePage, direction, descriptor});
    return descriptor;
  }

 private:
  struct Entry {
    int codePage;
    Direction direction;
    iconv_t descriptor;
  };
  std::vector<Entry> entries_;
};

thread_local ThreadDescriptors tDescriptors;

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

bool IsAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

void AppendUtf16Le(std::u16string& out, const char* bytes, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                        (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  }
}

constexpr size_t kChunkBytes = 4096;

}  // namespace

std::u16string PlatformCodePageToUtf16(std::string_view bytes, int codePage) {
  codePage = NormalizeCodePage(codePage);
  if (codePage == kCodePageUtf8) return PlatformUtf8ToUtf16(bytes);
  std::u16string out;
  if (IsAscii(bytes)) {
    out.assign(bytes.begin(), bytes.end());
    return out;
  }
  out.reserve(bytes.size());
  iconv_t descriptor = tDescriptors.Get(codePage, Direction::kToUtf16);
  char chunk[kChunkBytes];
  // iconv's interface takes a non-const input pointer but never writes it.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    if (descriptor != kNoDescriptor) {
      char* outPtr = chunk;
      size_t outLeft = sizeof(chunk);
      const size_t result = iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
      AppendUtf16Le(out, chunk, sizeof(chunk) - outLeft);
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // Some converters (glibc's CP949 among them) report an undecodable
      // last character after taking its bytes: nothing is left to skip.
      if (inLeft == 0) {
        out.push_back(kUndecodable);
        break;
      }
    }
    // Undecodable (EILSEQ), cut short by the end (EINVAL), or no iconv for
    // this code page: replace what is at the current position and go on.
    const uint8_t b = static_cast<uint8_t>(in[0]);
    size_t skip = 1;
    if (b < 0x80) {
      out.push_back(b);
    } else if (codePage == kCodePageWestern && IsWesternUnassigned(b)) {
      out.push_back(b);
    } else if (codePage == kCodePageJapanese && JapaneseSingleByteUnit(b) != 0) {
      out.push_back(JapaneseSingleByteUnit(b));
    } else {
      if (IsLeadByte(codePage, b) && inLeft >= 2 &&
          IsTrailByte(codePage, static_cast<uint8_t>(in[1]))) {
        skip = 2;
      }
      out.push_back(kUndecodable);
    }
    in += skip;
    inLeft -= skip;
    if (descriptor != kNoDescriptor) iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string PlatformUtf16ToCodePage(std::u16string_view text, int codePage, bool* lossy) {
  if (lossy) *lossy = false;
  codePage = NormalizeCodePage(codePage);
  std::string out;
  if (codePage == kCodePageUtf8) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      const bool high = c >= 0xD800 && c <= 0xDBFF;
      if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF && lossy) {
        *lossy = true;
      }
    }
    return PlatformUtf16ToUtf8(text);
  }
  if (IsAscii(text)) {
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
  }
  out.reserve(text.size() * 2);
  std::string input;
  input.reserve(text.size() * 2);
  for (char16_t c : text) {
    input.push_back(static_cast<char>(c & 0xFF));
    input.push_back(static_cast<char>(c >> 8));
  }
  iconv_t descriptor = tDescriptors.Get(codePage, Direction::kFromUtf16);
  char chunk[kChunkBytes];
  char* in = input.data();
  size_t inLeft = input.size();
  while (inLeft > 0) {
    if (descriptor != kNoDescriptor) {
      char* outPtr = chunk;
      size_t outLeft = sizeof(chunk);
      const size_t result = iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
      out.append(chunk, sizeof(chunk) - outLeft);
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // As above: an error reported after the last character was taken.
      if (inLeft < 2) {
        out.push_back(kUnencodable);
        if (lossy) *lossy = true;
        break;
      }
    }
    // A character the code page lacks (or a lone surrogate): one "?" for
    // the whole character.
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(in[0]) |
                                             (static_cast<uint8_t>(in[1]) << 8));
    size_t skip = 2;
    if (c >= 0xD800 && c <= 0xDBFF && inLeft >= 4) {
      const char16_t next = static_cast<char16_t>(static_cast<uint8_t>(in[2]) |
                                                  (static_cast<uint8_t>(in[3]) << 8));
      if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (codePage == kCodePageWestern && c < 0x100 && IsWesternUnassigned(static_cast<uint8_t>(c))) {
      // The way back for the C1 controls that reading gave those bytes.
      out.push_back(static_cast<char>(c));
    } else if (codePage == kCodePageJapanese && JapaneseSingleByteOf(c) != 0) {
      out.push_back(static_cast<char>(JapaneseSingleByteOf(c)));
    } else {
      out.push_back(kUnencodable);
      if (lossy) *lossy = true;
    }
    in += skip;
    inLeft -= skip;
    if (descriptor != kNoDescriptor) iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::string PlatformCodePageToUtf8(std::string_view bytes, int codePage) {
  if (IsAscii(bytes)) return std::string(bytes);
  return PlatformUtf16ToUtf8(PlatformCodePageToUtf16(bytes, codePage));
}

std::string PlatformUtf8ToCodePage(std::string_view utf8, int codePage, bool* lossy) {
  if (IsAscii(utf8)) {
    if (lossy) *lossy = false;
    return std::string(utf8);
  }
  return PlatformUtf16ToCodePage(PlatformUtf8ToUtf16(utf8), codePage, lossy);
}
