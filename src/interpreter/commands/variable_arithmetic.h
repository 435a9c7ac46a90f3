// The arithmetic of the variable operation command (121): its seven
// calculations and twelve assignments in the three forms the command runs
// in. The general integer form saturates at +-2,000,000,000; the floating
// form computes in doubles and truncates each stored result toward zero;
// the prepared form (common-event lines the speed-up pass prepared) wraps
// in 32 bits. None of them divides by zero or overflows a machine integer.
#pragma once

#include <cstdint>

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
// The prepared form: form 2 takes the A cell as the calculation's result
// (and (A, 0) as the angle's vector).
bool OperatePrepared(const OperationValues& values, int32_t assignment, int32_t calculation, bool oneOperand,
                     int32_t& result);

// The angle of the vector (x, y) in tenths of a degree, 0..3599,
// counter-clockwise from the positive x axis.
int32_t VectorAngle(int32_t x, int32_t y);
// trunc(sin(c tenths of a degree) x 1000), and the cosine.
int32_t SineOf(double c);
int32_t CosineOf(double c);
// A random number between a and b inclusive, in either order.
int32_t RandomBetween(int32_t a, int32_t b);
