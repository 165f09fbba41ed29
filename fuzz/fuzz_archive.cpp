// libFuzzer target: an archive's plain image, opened, looked up, read and listed through the file table.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz/archive_exercise.h"

static char folder[64];

static void RemoveFolder() {
    if (chdir("/") == 0) {
        unlink((std::string(folder) + "/FZ.vlk").c_str());
        rmdir(folder);
    }
}

// The target works in a folder of its own, so corpus and artifact paths given to it must be
// absolute: $VLKFUZZ_DIR when set (fuzz/run.sh removes it afterwards), else a new folder in /tmp
// named in capitals, so upper-cased paths find it without a folder scan.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* given = getenv("VLKFUZZ_DIR");
    if (given && *given) {
        if (chdir(given) != 0) abort();
        return 0;
    }
    for (unsigned attempt = 0;; attempt++) {
        snprintf(folder, sizeof folder, "/tmp/VLKFUZZ_%08X", (unsigned)getpid() * 7919u + attempt);
        if (mkdir(folder, 0700) == 0) break;
    }
    if (chdir(folder) != 0) abort();
    atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseArchiveImage(data, size, true);
    return 0;
}
