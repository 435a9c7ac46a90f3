#include "kit/kit_file_source.h"

#include <cstdio>
#include <string>

namespace {

class PlainFileSource final : public KitFileSource {
 public:
  bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& out) override {
    out.clear();
    std::string name(path);
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    bool ok = true;
    uint8_t chunk[65536];
    for (;;) {
      size_t n = std::fread(chunk, 1, sizeof chunk, file);
      out.insert(out.end(), chunk, chunk + n);
      if (n < sizeof chunk) {
        ok = !std::ferror(file);
        break;
      }
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
  }
};

std::shared_ptr<KitFileSource>& CurrentSource() {
  static std::shared_ptr<KitFileSource> source = std::make_shared<PlainFileSource>();
  return source;
}

}  // namespace

void KitSetFileSource(std::shared_ptr<KitFileSource> source) {
  CurrentSource() = source ? std::move(source) : std::make_shared<PlainFileSource>();
}

KitFileSource& KitGetFileSource() { return *CurrentSource(); }
