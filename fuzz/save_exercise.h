// What the save-file fuzzer does with one input, shared with the test that replays its finds.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Starts the game headless under the test drive, up to its first frame; -1 when the platform
// does not start. The caller ends it with EndLibrary.
int StartSaveExercise();

// For each of the ten slots: writes the bytes as "prgss.dat" in the working folder, starts afresh
// with the start-up read of the system data, loads the slot as the load screen does and runs the
// first frame of the screen the slot returns to. After each step every value the game indexes
// with is checked against its range; a value outside it aborts with its name. A restored state
// whose frame already ran in this process (the frame depends on nothing else) is not run again.
void ExerciseSaveFile(const uint8_t* data, size_t size);
