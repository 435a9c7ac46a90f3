/*
 * Maps event chip numbers onto layer chip indexes in three ranges and reports any other number as
 * a runtime error that yields 0. The place line of the report comes from a callback the shell can
 * install.
 */
#include "data/files/chip_number.h"

#include <cstdint>
#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"

namespace {

constexpr int kLastAutotileChip = 7;
constexpr int kFirstTilesetChip = 8;
// For example 8 gives 32.
constexpr int kTilesetChipOffset = 24;
constexpr int kFirstNegativeChip = -11;
constexpr int kLastNegativeChip = -34;
constexpr int kNegativeChipBase = -3;

std::function<std::string()> gErrorPlaceSource;

}  // namespace

void SetChipNumberErrorPlaceSource(std::function<std::string()> source) { gErrorPlaceSource = std::move(source); }

int ConvertChipNumber(int chipNumber) {
  if (chipNumber >= 0 && chipNumber <= kLastAutotileChip) return chipNumber;
  if (chipNumber >= kFirstTilesetChip) {
    // Wraps like the 32-bit sum it always was, rather than overflow.
    return static_cast<int>(static_cast<uint32_t>(chipNumber) + kTilesetChipOffset);
  }
  // -11 gives 8 and -34 gives 31, so negative numbers fill indexes 8 to 31 below the first shifted
  // chip; -1 to -10 and anything below -34 are errors.
  if (chipNumber <= kFirstNegativeChip && chipNumber >= kLastNegativeChip) return kNegativeChipBase - chipNumber;
  std::string detail = LocalizeMessage("変換しようとしたチップ番号 [%d]");
  size_t at = detail.find("%d");
  // When the localized text has no %d, the number is left out of the detail.
  if (at != std::string::npos) detail.replace(at, 2, std::to_string(chipNumber));
  const std::string place = gErrorPlaceSource ? gErrorPlaceSource() : std::string();
  ReportRuntimeError(true, LocalizeMessage("チップ番号変換に失敗しました、開発者に連絡してください"), detail, place);
  return 0;
}
