// The kit: every operation the game calls, named Kit..., over plain int
// handles. No header of the kit includes an SDL header.
#pragma once

#include "kit/kit_file_source.h"
#include "kit/kit_handles.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_log.h"
#include "kit/kit_present.h"
#include "kit/kit_time.h"
#include "kit/kit_types.h"
#include "kit/kit_window.h"
