// Command 242: writes one chip into a rectangle of a tile layer of the
// current map, then recomputes the autotile codes of the rectangle's border
// and of the ring around it, so that autotiles join their new neighbours.
#include "interpreter/commands/map_chips.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/files/chip_number.h"
#include "data/records/game_info.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"

namespace {

enum : size_t { kLayerArg = 1, kXArg, kYArg, kWidthArg, kHeightArg, kChipArg };

constexpr int32_t kAutotileUnit = 100'000;
// Chip indexes below this are autotile slots (0 the empty one).
constexpr int64_t kAutotileSlotCount = 32;
// Every quarter fully inside.
constexpr int32_t kInnerCode = 4444;
// Stored values from here on are autotiles other than the empty slot.
constexpr int32_t kFirstRealAutotile = 2 * kAutotileUnit;
// Older games number 16 autotile slots before the base chips.
constexpr int64_t kOldAutotileSlotCount = 16;
constexpr int kPictureTileMode = 1;
constexpr int kUtf8DataVersion = 230;

// The digit of one quarter from its vertical, horizontal and diagonal
// neighbours.
int32_t QuarterDigit(uint8_t vertical, uint8_t horizontal, uint8_t diagonal) {
  if (vertical == 0) return horizontal == 0 ? 0 : 2;
  if (horizontal == 0) return 1;
  return diagonal == 0 ? 3 : 4;
}

// One column-major layer of the map, read and written only inside both the
// map's size and the stored vectors (which damaged data may make shorter).
class Layer {
 public:
  Layer(std::vector<std::vector<int32_t>>& cells, int32_t width, int32_t height)
      : cells_(cells), width_(width), height_(height) {}
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  int32_t* Cell(int64_t x, int64_t y) {
    if (!Inside(x, y) || static_cast<size_t>(x) >= cells_.size()) return nullptr;
    std::vector<int32_t>& column = cells_[static_cast<size_t>(x)];
    return static_cast<size_t>(y) < column.size() ? &column[static_cast<size_t>(y)] : nullptr;
  }

  // Writes value into column x from row y for count rows, inside the map
  // and the stored column.
  void FillColumn(int64_t x, int64_t y, int64_t count, int32_t value) {
    if (x < 0 || x >= width_ || static_cast<size_t>(x) >= cells_.size() || count <= 0) return;
    std::vector<int32_t>& column = cells_[static_cast<size_t>(x)];
    const int64_t first = std::max<int64_t>(y, 0);
    const int64_t end = std::min<int64_t>({y + count, height_, static_cast<int64_t>(column.size())});
    if (first < end) std::fill(column.begin() + first, column.begin() + end, value);
  }

  // The cell's autotile code again from its neighbours; base chips and the
  // empty autotile stay.
  void Recompute(int64_t x, int64_t y) {
    int32_t* cell = Cell(x, y);
    if (cell == nullptr || *cell < kFirstRealAutotile) return;
    const int32_t slot = *cell / kAutotileUnit;
    std::array<uint8_t, 9> same{};
    for (int dx = -1; dx <= 1; ++dx) {
      const int64_t nx = x + dx;
      // Outside the map counts as the same; looping is not considered.
      const bool columnInside = nx >= 0 && nx < width_;
      const std::vector<int32_t>* column =
          columnInside && static_cast<size_t>(nx) < cells_.size() ? &cells_[static_cast<size_t>(nx)] : nullptr;
      for (int dy = -1; dy <= 1; ++dy) {
        const int64_t ny = y + dy;
        bool isSame = true;
        if (columnInside && ny >= 0 && ny < height_) {
          // A cell the stored column lacks reads 0.
          const int32_t value =
              column != nullptr && static_cast<size_t>(ny) < column->size() ? (*column)[static_cast<size_t>(ny)] : 0;
          isSame = value / kAutotileUnit == slot;
        }
        same[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = isSame ? 1 : 0;
      }
    }
    *cell = slot * kAutotileUnit + ComputeAutotileCode(same);
  }

  // Recomputes rows first to end - 1 of column x.
  void RecomputeRows(int64_t x, int64_t first, int64_t end) {
    for (int64_t y = first; y < end; ++y) Recompute(x, y);
  }

 private:
  std::vector<std::vector<int32_t>>& cells_;
  int32_t width_;
  int32_t height_;
};

// The chip index a line names: a literal editor chip number converted, a
// variable's value taken as the index (older numbering raised).
int64_t ChipIndex(EventInterpreter& interpreter, int32_t written) {
  const int32_t value = interpreter.ResolveNumber(written);
  if (written < kFirstVariableId) return ConvertChipNumber(value);
  const bool newNumbering = gDataVersion >= kUtf8DataVersion && gGameInfo.stringsAreUtf8 == 1;
  if (!newNumbering && value >= kOldAutotileSlotCount) return static_cast<int64_t>(value) + kOldAutotileSlotCount;
  return value;
}

}  // namespace

int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& same) {
  enum : size_t { kNW, kN, kNE, kW, kSelf, kE, kSW, kS, kSE };
  return QuarterDigit(same[kN], same[kW], same[kNW]) * 1000 + QuarterDigit(same[kN], same[kE], same[kNE]) * 100 +
         QuarterDigit(same[kS], same[kW], same[kSW]) * 10 + QuarterDigit(same[kS], same[kE], same[kSE]);
}

bool EventInterpreter::RewriteMapChips(EventLine& line) {
  const int32_t layerNumber = ResolveNumber(ArgAt(line, kLayerArg));
  const int64_t x = ResolveNumber(ArgAt(line, kXArg));
  const int64_t y = ResolveNumber(ArgAt(line, kYArg));
  int64_t width = ResolveNumber(ArgAt(line, kWidthArg));
  int64_t height = ResolveNumber(ArgAt(line, kHeightArg));
  const int64_t chip = ChipIndex(*this, ArgAt(line, kChipArg));

  const int32_t mapWidth = MapState::Width(gMapState);
  const int32_t mapHeight = MapState::Height(gMapState);
  const int64_t layerIndex = static_cast<int64_t>(layerNumber) - 1;
  if (layerIndex < 0 || layerIndex >= kMapLayerCount) return true;
  if (chip < 0 || chip >= static_cast<int64_t>(gMapState.tileFlags.size())) return true;
  if (x < 0 || x >= mapWidth || y < 0 || y >= mapHeight) return true;
  width = std::min<int64_t>(width, mapWidth - x);
  height = std::min<int64_t>(height, mapHeight - y);

  Layer layer(gMapState.mapDef.layers[static_cast<size_t>(layerIndex)], mapWidth, mapHeight);
  const auto stored = static_cast<int32_t>(chip >= kAutotileSlotCount ? chip - kAutotileSlotCount
                                                                       : (chip + 1) * kAutotileUnit + kInnerCode);
  for (int64_t cx = x; cx < x + width; ++cx) layer.FillColumn(cx, y, height, stored);
  // The border of the rectangle and the ring around it; the cells strictly
  // inside keep the inner code just written. A code depends only on the
  // neighbours' slots, which recomputing leaves, so the order is free.
  const int64_t firstX = std::max<int64_t>(0, x - 1);
  const int64_t firstY = std::max<int64_t>(0, y - 1);
  const int64_t lastX = std::min<int64_t>(mapWidth, x + width + 1);
  const int64_t lastY = std::min<int64_t>(mapHeight, y + height + 1);
  // Rows from here on are the bottom border and ring in the middle columns.
  const int64_t bottomY = std::max<int64_t>(std::max<int64_t>(firstY, y + 1), y + height - 1);
  for (int64_t cx = firstX; cx < lastX; ++cx) {
    if (cx <= x || cx >= x + width - 1) {
      layer.RecomputeRows(cx, firstY, lastY);
    } else {
      layer.RecomputeRows(cx, firstY, std::min<int64_t>(lastY, y + 1));
      layer.RecomputeRows(cx, bottomY, lastY);
    }
  }
  if (gSystemState.systemValue121 == kPictureTileMode) gRuntimeState.gLayerCacheDirty = 1;
  return true;
}
