// The command forms of the speed-up pass's last phase: each takes a line in
// its general form (a fast form already turned back) and writes its fast
// form, or leaves it general when it does not qualify. Operand cells are
// looked up in gVariableStore for the common event commonEventId.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/records/event_records.h"

// 111 at lines[index]: its operand cells, its case targets and its headers'
// jumps to the branch end.
void PrepareNumberBranch(std::vector<EventLine>& lines, size_t index, int32_t commonEventId);
// 401, 420 (and an unprepared 420000): the next line of the same indent.
void PrepareCaseHeader(std::vector<EventLine>& lines, size_t index);
// 121: the target and operand cells, and 2100ac when the operators allow.
void PrepareVariableOperation(EventLine& line, int32_t commonEventId);
// 250: the names resolved into the line, then 250100 / 250101 on one cell.
void PrepareDatabaseOperation(EventLine& line, int32_t commonEventId);
// 213: the label line and the loop-stack steps from the jump to it.
// labelsNeedExpansion: some label of the list holds a text code, so labels
// can only be compared when the jump runs.
void PrepareLabelJump(std::vector<EventLine>& lines, size_t index, bool labelsNeedExpansion);
// Whether a label text must be expanded before it can be compared.
bool LabelNeedsExpansion(const EventLine& line);
