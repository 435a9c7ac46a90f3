#include "shell/run/start_up_globals.h"

int32_t gChipSize = 32;
int32_t gSilencedWarnings = 0;
int32_t gMidiAvailable = 0;
int32_t gMainWindow = 0;
int32_t gMaximised = 0;
std::vector<std::string> gPrivateFonts;
int32_t gSmoothingMode = 0;
int32_t gRunWhileInactive = 0;
bool gFirstStartupPass = false;
int32_t gResetCause = 0;
