// libFuzzer target: arbitrary bytes as the save file, read at start-up and loaded into each slot,
// with the first frames of the screen each slot returns to, headless under the test drive.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "fuzz/save_exercise.h"

static char folder[PATH_MAX];

static void RemoveFolder() {
    unlink((std::string(folder) + "/prgss.dat").c_str());
    rmdir(folder);
}

// The save file is written for each input, so the target works in a folder of its own on a memory
// file system ($NERISAFUZZ_DIR when set, else a new one in /dev/shm, or /tmp without it). Corpus and
// artifact paths given to it must then be absolute.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* given = getenv("NERISAFUZZ_DIR");
    if (given && *given) {
        snprintf(folder, sizeof folder, "%s", given);
    } else {
        snprintf(folder, sizeof folder, "/dev/shm/nerisa_save_XXXXXX");
        if (!mkdtemp(folder)) {
            snprintf(folder, sizeof folder, "/tmp/nerisa_save_XXXXXX");
            if (!mkdtemp(folder)) abort();
        }
        atexit(RemoveFolder);
    }
    if (chdir(folder) != 0) abort();
    if (StartSaveExercise() != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseSaveFile(data, size);
    return 0;
}
