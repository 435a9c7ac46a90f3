// The speed-up pass's benchmarks in the interpreter's benchmark program.
#pragma once

// Prints the pass's mean time against the copy's, when both ran.
void PrintSpeedUpPassSummary();
