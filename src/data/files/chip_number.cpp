#include "data/files/chip_number.h"

#include <cstdio>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"

namespace {

constexpr int kLastAutotileChip = 7;
constexpr int kFirstTilesetChip = 8;
constexpr int kTilesetChipOffset = 24;
constexpr int kFirstNegativeChip = -11;
constexpr int kLastNegativeChip = -34;
constexpr int kNegativeChipBase = -3;

}  // namespace

int ConvertChipNumber(int chipNumber) {
  if (chipNumber >= 0 && chipNumber <= kLastAutotileChip) return chipNumber;
  if (chipNumber >= kFirstTilesetChip) return chipNumber + kTilesetChipOffset;
  if (chipNumber <= kFirstNegativeChip && chipNumber >= kLastNegativeChip) return kNegativeChipBase - chipNumber;
  std::string detail = LocalizeMessage("変換しようとしたチップ番号 [%d]");
  size_t at = detail.find("%d");
  if (at != std::string::npos) detail.replace(at, 2, std::to_string(chipNumber));
  // The shell's report adds where the error happened.
  ReportRuntimeError(true, LocalizeMessage("チップ番号変換に失敗しました、開発者に連絡してください"), detail);
  return 0;
}
