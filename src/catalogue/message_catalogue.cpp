#include "catalogue/message_catalogue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "catalogue/message_catalogue_build_hook.h"
#include "catalogue/message_catalogue_rows.h"

constinit std::atomic<int> gMessageLanguage{1};

namespace {

constexpr int kJapanese = 0;
constexpr int kEnglish = 1;
constexpr std::size_t kRingSize = 30;
constexpr char kErrorString[] = "<ERROR STRING>";
constexpr char16_t kErrorStringWide[] = u"<ERROR STRING>";

constinit std::atomic<MessageCatalogueBuildHook> gBuildHook{nullptr};

// glibc reads "%I64d" as a flag and a width of 64 and then takes an int
// where callers pass a 64-bit value; "%lld" reads the long long they pass.
std::string MapConversions(std::string_view text) {
  constexpr std::string_view kWindows64 = "%I64d";
  constexpr std::string_view kStandard64 = "%lld";
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(kWindows64); at != std::string_view::npos;
       at = text.find(kWindows64, from)) {
    out.append(text.substr(from, at - from));
    out.append(kStandard64);
    from = at + kWindows64.size();
  }
  out.append(text.substr(from));
  return out;
}

// The rows are valid UTF-8 (the row tests check it), so no error handling is
// needed beyond not reading past the end.
std::u16string ConvertToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0) {
      length = 4;
      code = lead & 0x07u;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
    }
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

// The map of one lookup and the language it was built for (-1: none yet).
template <typename Text>
struct MessageCatalogue {
  std::map<std::string_view, Text, std::less<>> texts;
  int language = -1;
};

template <typename Text>
Text MakeText(std::string_view utf8) {
  if constexpr (std::is_same_v<Text, std::string>) {
    return MapConversions(utf8);
  } else {
    return ConvertToUtf16(MapConversions(utf8));
  }
}

// Builds the map for the current language apart and installs it only when
// complete: a build that fails part-way leaves the catalogue as it was, still
// marked with its old language, so the next lookup tries again. Setting the
// rows in table order lets the later row of a repeated key win.
template <typename Text>
void FollowLanguage(MessageCatalogue<Text>& catalogue) {
  const int language = gMessageLanguage.load(std::memory_order_relaxed);
  if (catalogue.language == language) {
    return;
  }
  std::map<std::string_view, Text, std::less<>> texts;
  if (language == kJapanese || language == kEnglish) {
    const MessageCatalogueBuildHook hook = gBuildHook.load(std::memory_order_relaxed);
    const auto rows = MessageCatalogueRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (hook != nullptr) {
        hook(i);
      }
      const MessageCatalogueRow& row = rows[i];
      texts.insert_or_assign(row.key,
                             MakeText<Text>(language == kJapanese ? row.key : row.english));
    }
  }
  catalogue.texts = std::move(texts);
  catalogue.language = language;
}

// Results of LocalizeMessage: slot `index` was written last.
struct MessageRing {
  std::array<std::string, kRingSize> slots;
  std::size_t index = 0;
};

}  // namespace

void SetMessageCatalogueBuildHook(MessageCatalogueBuildHook hook) {
  gBuildHook.store(hook, std::memory_order_relaxed);
}

// The catalogues and the ring are per thread: the download worker looks
// messages up while the main thread does, and neither may take the other's
// slot or search a map the other is rebuilding.
const char* LocalizeMessage(std::string_view key) {
  thread_local MessageCatalogue<std::string> catalogue;
  FollowLanguage(catalogue);
  const auto found = catalogue.texts.find(key);
  if (found == catalogue.texts.end()) {
    return kErrorString;
  }
  thread_local MessageRing ring;
  ring.index = (ring.index + 1) % kRingSize;
  std::string& slot = ring.slots[ring.index];
  slot.assign(found->second);
  return slot.c_str();
}

const char16_t* LocalizeMessageW(std::string_view key) {
  thread_local MessageCatalogue<std::u16string> catalogue;
  FollowLanguage(catalogue);
  const auto found = catalogue.texts.find(key);
  if (found == catalogue.texts.end()) {
    return kErrorStringWide;
  }
  return found->second.c_str();
}
