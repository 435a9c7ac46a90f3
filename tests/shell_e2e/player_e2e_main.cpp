// The player's entry alone, for the end-to-end runs.
#include "shell/run/startup.h"

int main(int argc, char** argv) { return RunPlayer(argc, argv); }
