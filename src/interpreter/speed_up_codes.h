// The command codes the speed-up pass reads and writes: the general forms
// it rewrites and the fast forms it writes in their place.
#pragma once

#include <cstdint>

namespace speed_up {

inline constexpr int32_t kComment = 103;
inline constexpr int32_t kDebugText = 106;
inline constexpr int32_t kClearDebugText = 107;
inline constexpr int32_t kBranchOnNumbers = 111;
inline constexpr int32_t kVariableOperation = 121;
inline constexpr int32_t kEndlessLoop = 170;
inline constexpr int32_t kBreakLoop = 171;
inline constexpr int32_t kContinueLoop = 176;
inline constexpr int32_t kCountedLoop = 179;
inline constexpr int32_t kLabel = 212;
inline constexpr int32_t kJumpToLabel = 213;
inline constexpr int32_t kDatabaseOperation = 250;
inline constexpr int32_t kCaseHeader = 401;
inline constexpr int32_t kElseHeader = 420;
inline constexpr int32_t kLoopEnd = 498;
inline constexpr int32_t kBranchEnd = 499;

inline constexpr int32_t kFastSkip = 103000;
// 111000 + the operator (0-6) of the branch's one condition.
inline constexpr int32_t kFastNumberBranch = 111000;
inline constexpr int32_t kLastFastNumberBranch = 111006;
inline constexpr int32_t kFastBreak = 171000;
inline constexpr int32_t kFastContinue = 176000;
inline constexpr int32_t kFastCountedLoop = 179000;
// 210000 + 10 x the assignment (0-4) + the calculation (0-2).
inline constexpr int32_t kFastArithmetic = 210000;
// 250100 a database cell from a value, 250101 a variable from a cell.
inline constexpr int32_t kFastDatabase = 250100;
inline constexpr int32_t kFastElseHeader = 420000;
inline constexpr int32_t kFastEndlessLoopEnd = 498000;
inline constexpr int32_t kFastCountedLoopEnd = 498001;

}  // namespace speed_up
