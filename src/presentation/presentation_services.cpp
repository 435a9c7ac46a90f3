/*
 * Defines the two window pointers the runtime uses; both start null.
 */
#include "presentation/presentation_services.h"

MessageWindow* gMessageWindow = nullptr;
ChoiceWindow* gChoiceWindow = nullptr;
