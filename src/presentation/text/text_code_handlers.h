// The expansion of one listed code at the front of the tail: the
// substitution codes (values) and the display codes (text commands). Used by
// ExpandTextCodes only.
#pragma once

#include <cstdint>
#include <string_view>

#include "presentation/text/expansion_tail.h"
#include "presentation/text/text_code.h"
#include "presentation/text/text_code_values.h"

struct ExpansionContext {
  TextCodeValues& values;
  int32_t mapEventId;
  int32_t commonEventId;
  int32_t mapNumber;
  // Set when a database code put a text in: its codes get a second pass.
  bool wantsSecondPass = false;
};

void ExpandSubstitutionCode(TextCode kind, ExpansionTail& tail, ExpansionContext& context);
void ExpandDisplayCode(TextCode kind, ExpansionTail& tail, ExpansionContext& context);

// Shows a report of the expansion (texts already localized) with the flush
// flag set.
void ReportTextCodeError(std::string_view line1, std::string_view line2, std::string_view line3);
// The missing-"]" report: the message localized, the error location second.
void ReportMissingClose(std::string_view message, TextCodeValues& values);

// A variable ID as the 32-bit arithmetic of the event scripts gives it:
// wrapped, never overflowing.
inline int32_t WrapToInt32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
