/*
 * Runs the arithmetic of the general integer and floating forms of the variable operation, and the
 * angle, trigonometry and random helpers that the prepared form in the header also calls.
 * OperateInteger first combines the two operands through CalculateInteger, then merges that value
 * c with the target's value through AssignInteger. OperateFloating does the same with
 * CalculateFloating in doubles and truncates each value it stores. The angle assignment skips the
 * calculation and the target, taking the operands as a vector. Every branch that stores goes
 * through Store, which writes result and returns true.
 */
#include "interpreter/commands/variable_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "interpreter/line_args.h"
#include "runtime/game_random.h"

namespace {

// The value of pi the angle, sine and cosine are computed with: results
// are truncated, so the constant decides where they step.
constexpr double kPi = 3.1415926535;
// Half a turn, 180 degrees, in tenths.
constexpr double kTenthsPerHalfTurn = 1800.0;
constexpr int32_t kTenthsPerTurn = 3600;
constexpr double kTrigScale = 1000.0;

// Sums, differences and products arrive computed in 64 bits, so they cannot wrap first:
// 1,500,000,000 + 1,000,000,000 gives 2,500,000,000, which becomes 2,000,000,000.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kVariableSaturation, kVariableSaturation));
}

// Truncated toward zero, then saturated; doubles here are always finite.
int32_t SaturateTruncated(double value) {
  return static_cast<int32_t>(std::trunc(std::clamp<double>(value, -kVariableSaturation, kVariableSaturation)));
}

// A value that fits 32 bits is kept; one that does not (INT32_MIN ÷ -1,
// |INT32_MIN|) takes the saturation bound.
int32_t KeepOrSaturate(int64_t value) {
  if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int32_t>(value);
  return Saturate(value);
}

// A zero divisor counts as 1, so ÷ 0 gives the dividend and the remainder by 0 gives 0.
int64_t NonZero(int32_t value) { return value == 0 ? 1 : value; }

// Truncating division and the remainder with the dividend's sign, in 64
// bits: INT32_MIN ÷ -1 does not trap.
int64_t Divide64(int64_t a, int64_t b) { return a / b; }
int64_t Remainder64(int64_t a, int64_t b) { return a % b; }

int32_t CalculateInteger(int32_t a, int32_t b, int32_t calculation) {
  switch (calculation) {
    case kCalcAdd: return Saturate(int64_t{a} + b);
    case kCalcSubtract: return Saturate(int64_t{a} - b);
    case kCalcMultiply: return Saturate(int64_t{a} * b);
    case kCalcDivide: return KeepOrSaturate(Divide64(a, NonZero(b)));
    // The remainder is smaller in magnitude than the 32-bit divisor, so the cast keeps it;
    // INT32_MIN % -1 is 0 in 64 bits.
    case kCalcRemainder: return static_cast<int32_t>(Remainder64(a, NonZero(b)));
    case kCalcAnd: return a & b;
    case kCalcRandom: return RandomBetween(a, b);
    default: return 0;
  }
}

double CalculateFloating(int32_t a, int32_t b, int32_t calculation) {
  switch (calculation) {
    case kCalcAdd: return static_cast<double>(a) + b;
    case kCalcSubtract: return static_cast<double>(a) - b;
    case kCalcMultiply: {
      // The exact product decides whether it reached the bound.
      const int64_t product = int64_t{a} * b;
      // Two 32-bit factors give at most 2^62 in magnitude, so the product is exact in 64 bits.
      if (product >= kVariableSaturation) return kVariableSaturation;
      if (product <= -kVariableSaturation) return -kVariableSaturation;
      return static_cast<double>(product);
    }
    // The quotient keeps its fraction here (7 ÷ 2 gives 3.5); truncation waits for the assignment.
    case kCalcDivide: return static_cast<double>(a) / static_cast<double>(NonZero(b));
    case kCalcRemainder: return static_cast<double>(Remainder64(a, NonZero(b)));
    case kCalcAnd: return a & b;
    default: return 0.0;
  }
}

bool Store(int32_t& result, int32_t value) {
  result = value;
  return true;
}

}  // namespace

int32_t VectorAngle(int32_t x, int32_t y) {
  // atan2 gives radians in [-π, π]; scaling by -1800/kPi gives minus the angle in tenths. 3600 - t
  // then lies in 1800..5400, and % 3600 brings it into 0..3599. For (0, 1): t = -900, 4500 % 3600
  // = 900.
  const auto t = static_cast<int32_t>(std::trunc(std::atan2(static_cast<double>(y), static_cast<double>(x)) /
                                                 -kPi * kTenthsPerHalfTurn));
  return (kTenthsPerTurn - t) % kTenthsPerTurn;
}

// Because kPi lies just below π and the result is truncated, c = 300 gives 499 rather than 500.
int32_t SineOf(double c) { return static_cast<int32_t>(std::trunc(std::sin(c * kPi / kTenthsPerHalfTurn) * kTrigScale)); }

int32_t CosineOf(double c) {
  return static_cast<int32_t>(std::trunc(std::cos(c * kPi / kTenthsPerHalfTurn) * kTrigScale));
}

int32_t RandomBetween(int32_t a, int32_t b) {
  const auto r = static_cast<uint32_t>(GameRandom(kGameRandomDraw, 0));
  // The span in 64 bits: it can pass 2^32 - 1, never reach 0.
  const auto span = static_cast<uint64_t>(std::llabs(int64_t{a} - b)) + 1;
  // r % span lies in 0..span-1, added to the smaller bound: a = 5, b = 2 gives span 4 and results
  // 2..5.
  return static_cast<int32_t>(static_cast<int64_t>(r % span) + std::min(a, b));
}

bool AssignInteger(int32_t target, int32_t c, int32_t assignment, int32_t& result) {
  switch (assignment) {
    case kAssign: return Store(result, c);
    case kAssignAdd: return Store(result, Saturate(int64_t{target} + c));
    case kAssignSubtract: return Store(result, Saturate(int64_t{target} - c));
    case kAssignMultiply: return Store(result, Saturate(int64_t{target} * c));
    case kAssignDivide: return Store(result, KeepOrSaturate(Divide64(target, NonZero(c))));
    case kAssignRemainder: return Store(result, static_cast<int32_t>(Remainder64(target, NonZero(c))));
    case kAssignMax: return Store(result, std::max(target, c));
    case kAssignMin: return Store(result, std::min(target, c));
    case kAssignAbsolute: return Store(result, KeepOrSaturate(std::llabs(int64_t{c})));
    case kAssignSine: return Store(result, SineOf(c));
    case kAssignCosine: return Store(result, CosineOf(c));
    default: return false;
  }
}

bool OperateInteger(const OperationValues& v, int32_t assignment, int32_t calculation, int32_t& result) {
  // The operands are the vector's x and y; no calculation and no target value take part.
  if (assignment == kAssignAngle) return Store(result, VectorAngle(v.a, v.b));
  return AssignInteger(v.t, CalculateInteger(v.a, v.b, calculation), assignment, result);
}

bool OperateFloating(const OperationValues& v, int32_t assignment, int32_t calculation, int32_t& result) {
  if (assignment == kAssignAngle) return Store(result, VectorAngle(v.a, v.b));
  const double c = CalculateFloating(v.a, v.b, calculation);
  const double t = v.t;
  switch (assignment) {
    case kAssign: return Store(result, SaturateTruncated(c));
    case kAssignAdd: return Store(result, SaturateTruncated(t + c));
    case kAssignSubtract: return Store(result, SaturateTruncated(t - c));
    case kAssignMultiply: return Store(result, SaturateTruncated(t * c));
    // A zero c divides by 1, leaving the target's value.
    case kAssignDivide: return Store(result, SaturateTruncated(t / (c == 0.0 ? 1.0 : c)));
    case kAssignRemainder: {
      // c lies within +-2^32, so its truncation fits 64 bits.
      const auto divisor = static_cast<int64_t>(std::trunc(c));
      // The result is smaller in magnitude than the 32-bit target value, so it stays within the
      // bound.
      return Store(result, Saturate(Remainder64(v.t, divisor == 0 ? 1 : divisor)));
    }
    case kAssignMax:
      // The comparison uses c before truncation: with t = 3 and c = 3.5, c wins and 3 is stored.
      // When the target wins, nothing is stored.
      if (c > t) return Store(result, SaturateTruncated(c));
      return false;
    case kAssignMin:
      if (c < t) return Store(result, SaturateTruncated(c));
      return false;
    // Truncated before the sign is dropped: -2.5 gives 2.
    case kAssignAbsolute: return Store(result, SaturateTruncated(std::fabs(std::trunc(c))));
    case kAssignSine: return Store(result, SineOf(c));
    case kAssignCosine: return Store(result, CosineOf(c));
    default: return false;
  }
}
