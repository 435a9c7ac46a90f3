// The arithmetic of the variable operation command (121): its seven
// calculations and twelve assignments in the three forms the command runs
// in. The general integer form saturates at +-2,000,000,000; the floating
// form computes in doubles and truncates each stored result toward zero;
// the prepared form (common-event lines the speed-up pass prepared) wraps
// in 32 bits. None of them divides by zero or overflows a machine integer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "interpreter/line_args.h"

// Calculation operators (option bits 12-15).
enum : int32_t {
  kCalcAdd = 0,
  kCalcSubtract = 1,
  kCalcMultiply = 2,
  kCalcDivide = 3,
  kCalcRemainder = 4,
  kCalcAnd = 5,
  kCalcRandom = 6,
};
// Assignment operators (option bits 8-11).
enum : int32_t {
  kAssign = 0,
  kAssignAdd = 1,
  kAssignSubtract = 2,
  kAssignMultiply = 3,
  kAssignDivide = 4,
  kAssignRemainder = 5,
  kAssignMax = 6,
  kAssignMin = 7,
  kAssignAbsolute = 8,
  kAssignAngle = 9,
  kAssignSine = 10,
  kAssignCosine = 11,
};

// The bound of the general form's sums, differences and products.
inline constexpr int32_t kVariableSaturation = 2'000'000'000;
// The bound of option bit 0.
inline constexpr int32_t kSixDigitLimit = 999'999;

// The two operands and the target's value before the operation.
struct OperationValues {
  int32_t a = 0;
  int32_t b = 0;
  int32_t t = 0;
};

// True with the value to store in result; false when the assignment stores
// nothing (12-15; max and min that the target wins in the floating form; a
// prepared ÷= by 0). Random calculations draw one number of the game's
// generator. (A flag and an out-parameter rather than an optional: these
// run for most lines of every game, and a small struct returned through
// memory stalls the load that reads it back.)
bool OperateInteger(const OperationValues& values, int32_t assignment, int32_t calculation, int32_t& result);
// The general form's assignment of the value c to a target holding target
// (assignments 0-8, 10, 11); false for the others.
bool AssignInteger(int32_t target, int32_t c, int32_t assignment, int32_t& result);
bool OperateFloating(const OperationValues& values, int32_t assignment, int32_t calculation, int32_t& result);
// The angle of the vector (x, y) in tenths of a degree, 0..3599,
// counter-clockwise from the positive x axis.
int32_t VectorAngle(int32_t x, int32_t y);
// trunc(sin(c tenths of a degree) x 1000), and the cosine.
int32_t SineOf(double c);
int32_t CosineOf(double c);
// A random number between a and b inclusive, in either order.
int32_t RandomBetween(int32_t a, int32_t b);

// The prepared form's calculation, in wrapping 32-bit arithmetic.
[[gnu::always_inline]] inline int32_t CalculateWrapping(int32_t a, int32_t b, int32_t calculation) {
  switch (calculation) {
    case kCalcAdd: return WrapAdd(a, b);
    case kCalcSubtract: return WrapSub(a, b);
    case kCalcMultiply: return WrapMul(a, b);
    case kCalcDivide: return b == 0 ? a : WrapDivide(a, b);
    case kCalcRemainder: return b == 0 ? 0 : WrapRemainder(a, b);
    case kCalcAnd: return a & b;
    case kCalcRandom: return RandomBetween(a, b);
    default: return 0;
  }
}

// The prepared form: form 2 takes the A cell as the calculation's result
// (and (A, 0) as the angle's vector). Inline: it runs as part of the
// dispatcher's loop.
[[gnu::always_inline]] inline bool OperatePrepared(const OperationValues& v, int32_t assignment, int32_t calculation, bool oneOperand,
                            int32_t& result) {
  if (assignment == kAssignAngle) {
    result = VectorAngle(v.a, oneOperand ? 0 : v.b);
    return true;
  }
  const int32_t c = oneOperand ? v.a : CalculateWrapping(v.a, v.b, calculation);
  switch (assignment) {
    case kAssign: result = c; return true;
    case kAssignAdd: result = WrapAdd(v.t, c); return true;
    case kAssignSubtract: result = WrapSub(v.t, c); return true;
    case kAssignMultiply: result = WrapMul(v.t, c); return true;
    case kAssignDivide:
      // A zero divisor leaves the target as it is.
      if (c == 0) return false;
      result = WrapDivide(v.t, c);
      return true;
    case kAssignRemainder: result = c == 0 ? 0 : WrapRemainder(v.t, c); return true;
    case kAssignMax: result = std::max(v.t, c); return true;
    case kAssignMin: result = std::min(v.t, c); return true;
    case kAssignAbsolute: result = c < 0 ? WrapSub(0, c) : c; return true;
    case kAssignSine: result = SineOf(c); return true;
    case kAssignCosine: result = CosineOf(c); return true;
    default: return false;
  }
}
